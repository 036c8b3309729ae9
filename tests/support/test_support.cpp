/*
 * Shared test helpers: building paths under the build tree, running built tools and host programs
 * and collecting what they print or return, whole-file I/O, binary PNM parsing, screenshots
 * through a host script and libpng, repeatable random bytes, and matching the library's error
 * report text. On Windows builds every path goes through HostPath, so the Unix build directory
 * becomes a Z: path Wine can open. RunBuiltTool, TakeScreenshot and ReadPnm all read what was
 * written through ReadFileBytes.
 */
#include "tests/support/test_support.h"

#include <cstdio>
#include <cstring>

#include <png.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <cctype>
#include <cstdlib>

namespace vt {


std::string HostPath(const std::string& path)
{
#ifdef _WIN32
    // Wine maps the Unix root to Z:, which keeps paths valid whatever the current drive.
    if (!path.empty() && path[0] == '/')
        return "Z:" + path;
#endif
    return path;
}

std::string FixturePath(const std::string& name) { return HostPath(std::string(VESKO_BUILD_DIR) + "/fixtures/" + name); }
std::string BuildPath(const std::string& name) { return HostPath(std::string(VESKO_BUILD_DIR) + "/" + name); }

// The tool's stdout is redirected into <tag>.txt in the build folder. Its text comes back with
// every '\r' dropped, so Windows and Unix runs compare to the same string. The exit code is
// ignored, and a tool that writes nothing gives "".
std::string RunBuiltTool(const std::string& name, const std::string& tag, const std::string& arguments)
{
#ifdef _WIN32
    const std::string tool = BuildPath("bin/" + name + ".exe");
#else
    const std::string tool = BuildPath("bin/" + name);
#endif
    const std::string log = BuildPath(tag + ".txt");
    // Without this, a tool that fails to start would hand back the previous run's text.
    std::remove(log.c_str());
    std::string command = "\"" + tool + "\" " + arguments + " > \"" + log + "\"";
#ifdef _WIN32
    command = "\"" + command + "\"";  // cmd /c strips one pair of quotes
#endif
    std::system(command.c_str());
    std::vector<uint8_t> bytes;
    ReadFileBytes(log, &bytes);
    std::string text;
    for (uint8_t b : bytes)
        if (b != '\r')
            text += static_cast<char>(b);
    return text;
}

// The vector is cleared only once the file has opened, so a failed open leaves it as it was. The
// screenshot wait relies on the false return.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bytes->clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes->insert(bytes->end(), buf, buf + n);
    std::fclose(f);
    return true;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // An empty vector writes nothing and counts as written. A failing fclose also makes the result
    // false.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Takes only binary grey (P5) or RGB (P6) with a maximum of 255. Comments starting with '#' are
// skipped between the fields, and a field with no digits reads as 0.
bool ReadPnm(const std::string& path, Pnm* image)
{
    std::vector<uint8_t> b;
    if (!ReadFileBytes(path, &b) || b.size() < 2 || b[0] != 'P' || (b[1] != '5' && b[1] != '6'))
        return false;
    size_t pos = 2;
    int fields[3];
    for (int& field : fields) {
        for (;;) {
            while (pos < b.size() && std::isspace(b[pos]))
                ++pos;
            if (pos < b.size() && b[pos] == '#') {
                while (pos < b.size() && b[pos] != '\n')
                    ++pos;
                continue;
            }
            break;
        }
        field = 0;
        while (pos < b.size() && b[pos] >= '0' && b[pos] <= '9')
            field = field * 10 + (b[pos++] - '0');
    }
    // Exactly one byte is skipped, so samples that begin with a white-space value stay intact.
    ++pos;  // the single white-space byte before the samples
    if (fields[2] != 255)
        return false;
    image->width = fields[0];
    image->height = fields[1];
    image->channels = b[1] == '5' ? 1 : 3;
    size_t need = size_t(image->width) * image->height * image->channels;
    // A file shorter than width × height × channels samples is refused rather than read past its
    // end.
    if (pos + need > b.size())
        return false;
    image->pixels.assign(b.begin() + pos, b.begin() + pos + need);
    return true;
}

// Returns the program's exit code, or -1 when it cannot be started. On Windows the arguments are
// joined with single spaces and no quoting, and the wait stops after 60 s. On Unix execv needs a
// full path, a failed exec exits with 127, and death by a signal gives -1.
int RunHost(const std::string& program, const std::vector<std::string>& args)
{
#ifdef _WIN32
    std::string cmd = HostPath(program);
    for (const std::string& a : args)
        cmd += " " + a;
    STARTUPINFOA si;
    std::memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back(0);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
#else
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

bool TakeScreenshot(const std::string& pngPath, Pnm* image)
{
    std::string tool = std::string(VESKO_SOURCE_DIR) + "/tools/screenshot";
    // The host program sees host paths: strip the drive Wine put in front.
    std::string hostOut = pngPath.rfind("Z:", 0) == 0 ? pngPath.substr(2) : pngPath;
    std::remove(pngPath.c_str());
    // Wine starts ELF programs, not scripts: run the script through bash. It
    // does not wait for a Unix child either, so wait for the file to appear.
    if (RunHost("/bin/bash", {tool, hostOut}) != 0)
        return false;
    // Composing layered windows asks Wine for the wallpaper: allow for a busy machine.
    std::vector<uint8_t> bytes;
    // Up to 1200 tries 50 ms apart, about 60 s.
    for (int i = 0; i < 1200 && !ReadFileBytes(pngPath, &bytes); ++i) {
#ifdef _WIN32
        Sleep(50);
#else
        usleep(50000);
#endif
    }
    if (bytes.empty())
        return false;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return false;
    // Set before PNG_IMAGE_SIZE, so the buffer is sized for 3 bytes a pixel.
    png.format = PNG_FORMAT_RGB;
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->channels = 3;
    image->pixels.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr) != 0;
}

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        // A linear congruential step; each byte is bits 16 to 23 of the state, so one seed always
        // gives the same bytes.
        seed = seed * 1103515245u + 12345u;
        v[i] = static_cast<uint8_t>(seed >> 16);
    }
    return v;
}

// Matches exactly "Error <code> in <name> (hh:mm:ss)", e.g. "Error 5 in ReadJPG (12:34:56)". After
// the head there must be 9 characters: digits, with colons at places 2 and 5, and ')' last.
bool IsErrorReport(const std::string& message, int32_t code, const std::string& name)
{
    const std::string head = "Error " + std::to_string(code) + " in " + name + " (";
    if (message.compare(0, head.size(), head) != 0 || message.size() != head.size() + 9)
        return false;
    const std::string stamp = message.substr(head.size());
    for (size_t i = 0; i < 8; ++i)
        if (i % 3 == 2 ? stamp[i] != ':' : !std::isdigit(static_cast<unsigned char>(stamp[i])))
            return false;
    return stamp[8] == ')';
}

}  // namespace vt
