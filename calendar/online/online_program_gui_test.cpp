// The test build of the program at start with both automatic checks on: the
// server sees the catalogue's road, the version check, then the worker's
// thumbnails.
#include "tests/support/web_server.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/app.h"
#include "common/settings/registry.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace {

// Copies the characters byte for byte, so an escape such as "\xFF" becomes the byte 0xFF.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(OnlineProgram, AtStartTheCatalogueThenTheVersionThenTheThumbnails)
{
    const std::string exe = vt::WindowsPath(vt::BuildPath("bin/vesko_test.exe"));
    ASSERT_NE(GetFileAttributesA(exe.c_str()), INVALID_FILE_ATTRIBUTES) << "no test build of the program";
    char appData[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, appData), S_OK);
    // The program's data folder under the user's AppData. Deleting the catalogue, the theme list
    // and both thumbnails beforehand means the program has to fetch all of them afresh.
    const std::string data = std::string(appData) + "\\Brantlow\\Raridavezazezud\\KV840\\";
    for (const char* name : {"onlinefotos.dat", "onlinethemen.dat", "online\\thumbs\\abc.jpg", "online\\thumbs\\def.jpg"})
        DeleteFileA((data + name).c_str());

    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    const std::string root = server.Root() + "\\";
    ASSERT_TRUE(vt::WriteFileBytes(root + "catalogue", Bytes("20100607,1,abc.jpg\n20100608,2,def.jpg\n")));
    ASSERT_TRUE(vt::WriteFileBytes(root + "themes", Bytes("[Deutsch]\r\nT=2\r\n0=Natur\r\n1=Tiere\r\n")));
    ASSERT_TRUE(vt::WriteFileBytes(root + "version", Bytes("OK")));
    // The thumbnails are served from the folder A1. Their content begins with FF D8 FF, the JPEG
    // start that LooksLikeJpeg tests for.
    CreateDirectoryA((root + "A1").c_str(), nullptr);
    for (const char* id : {"abc.jpg", "def.jpg"})
        ASSERT_TRUE(vt::WriteFileBytes(root + "A1\\" + id, Bytes("\xFF\xD8\xFF thumbnail")));

    // The settings start empty. The last-update values are zeroed and both automatic checks are
    // switched on, so that both checks run at start.
    RegDeleteTreeA(HKEY_CURRENT_USER, SETTINGS_KEY);
    for (const char* name : {"AutoStart", "LastUpdatePO", "LastUpdate"})
        vt::SetDword(HKEY_CURRENT_USER, SETTINGS_KEY, name, 0);
    vt::SetDword(HKEY_CURRENT_USER, SETTINGS_KEY, "AutoUpdateOP", 1);
    vt::SetDword(HKEY_CURRENT_USER, SETTINGS_KEY, "AutoUpdate", 1);

    // The message box log is named after this process id, so separate test runs do not share it.
    // An empty log at the end means no message box appeared.
    const std::string boxes = vt::WindowsPath(vt::BuildPath("online_program_boxes_" + std::to_string(GetCurrentProcessId())));
    DeleteFileA(boxes.c_str());
    // These variables reach the child because CreateProcessA gets no environment block of its own
    // and so passes on this process's environment.
    SetEnvironmentVariableA("VESKO_TEST_WEBBASE", server.Base().c_str());
    SetEnvironmentVariableA("VESKO_TEST_CLOCK", "2026-12-10 10:00:00");
    SetEnvironmentVariableA("VESKO_TEST_TIMESCALE", "1");
    SetEnvironmentVariableA("VESKO_TEST_MSGBOX", boxes.c_str());
    std::vector<PROCESS_INFORMATION> started;
    auto start = [&](const std::string& args) {
        std::string line = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
        // CreateProcessA may write into its command line, so it gets a writable copy that ends in
        // a NUL.
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back(0);
        STARTUPINFOA si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        EXPECT_TRUE(CreateProcessA(exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        started.push_back(pi);
    };
    start("");
    // These variables are removed once the first instance is running. The EXIT instance started
    // later then gets only VESKO_TEST_MSGBOX.
    for (const char* name : {"VESKO_TEST_WEBBASE", "VESKO_TEST_CLOCK", "VESKO_TEST_TIMESCALE"})
        SetEnvironmentVariableA(name, nullptr);

    std::vector<std::string> asked;
    // Polls for up to 30 seconds and rebuilds the list on each try, until the server has seen six
    // requests.
    vt::WaitFor([&] {
        asked.clear();
        for (const vt::WebRequest& r : server.Requests())
            asked.push_back(r.request);
        return asked.size() >= 6;
    }, 30000);
    // The catalogue is requested, then the themes, then the catalogue again, then the version
    // check, and last the thumbnails in catalogue order.
    const std::vector<std::string> expected = {
        "GET /foto/raridavezazezud.fotos HTTP/1.0",
        "GET /foto/raridavezazezud.themen HTTP/1.0",
        "GET /foto/raridavezazezud.fotos HTTP/1.0",
        "GET /version/ver.php?P=KV840&V=3.3.0&L=2&A=1&B=1 HTTP/1.0",
        "GET /foto/raridavezazezud.php?A=1&B=abc.jpg HTTP/1.0",
        "GET /foto/raridavezazezud.php?A=1&B=def.jpg HTTP/1.0",
    };
    EXPECT_EQ(expected, asked);
    // The file can appear after its request has been served, so this waits up to 5 seconds for the
    // last thumbnail.
    EXPECT_TRUE(vt::WaitFor([&] { return GetFileAttributesA((data + "online\\thumbs\\def.jpg").c_str()) != INVALID_FILE_ATTRIBUTES; }, 5000));
    EXPECT_EQ("", vt::ReadText(boxes));

    // A second instance started with EXIT. The loop below then waits for every process that was
    // started.
    start("EXIT");
    for (PROCESS_INFORMATION& pi : started) {
        // A process still running after 15 seconds is killed with exit code 99, so the test cannot
        // hang.
        if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "the program did not end";
            TerminateProcess(pi.hProcess, 99);
        }
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    SetEnvironmentVariableA("VESKO_TEST_MSGBOX", nullptr);
    DeleteFileA(boxes.c_str());
    RegDeleteTreeA(HKEY_CURRENT_USER, SETTINGS_KEY);
    for (const char* name : {"onlinefotos.dat", "onlinethemen.dat", "online\\thumbs\\abc.jpg", "online\\thumbs\\def.jpg"})
        DeleteFileA((data + name).c_str());
}

}  // namespace
