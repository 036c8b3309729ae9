// Runs the server-facing parsers over arbitrary text and the body loop over
// arbitrary chunking: nothing may crash, a URL that parses fits its fields,
// and a body counts as whole only when every byte reached the sink.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "http/http_body.h"
#include "http/http_response.h"
#include "http/http_url.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

struct Source {
    const uint8_t* data;
    size_t size;
    size_t at;
    const uint8_t* steps;
    size_t stepCount;
    size_t step;
};

bool Available(void* context, uint32_t* bytes)
{
    Source* s = (Source*)context;
    *bytes = (uint32_t)(s->size - s->at);
    return true;
}

bool Read(void* context, uint8_t* block, uint32_t size, uint32_t* count)
{
    Source* s = (Source*)context;
    uint32_t n = s->stepCount ? (uint32_t)s->steps[s->step++ % s->stepCount] * 8 + 1 : 1024;
    if (n > size)
        n = size;
    if (n > s->size - s->at)
        n = (uint32_t)(s->size - s->at);
    memcpy(block, s->data + s->at, n);
    s->at += n;
    *count = n;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const std::string text((const char*)data, size);
    const char* c = text.c_str();

    HttpUrl url;
    if (ParseHttpUrl(c, &url)) {
        Check(strlen(url.host) >= 1 && strlen(url.host) <= HTTP_HOST_MAX);
        Check(url.port >= 1 && url.port <= 65535);
        Check(url.path[0] == '/' && strlen(url.path) <= HTTP_URL_MAX);
        Check(strlen(c) <= HTTP_URL_MAX);
    }
    int64_t length = 0;
    if (ParseContentLength(c, &length))
        Check(length >= 0);
    HttpDate date;
    if (ParseHttpDate(c, &date))
        Check(date.year >= 1970 && date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31 &&
              date.hour <= 23 && date.minute <= 59 && date.second <= 59);

    // The body loop: the first byte chooses the limit, the next 8 the chunking,
    // the rest is the body; the text before the first NUL doubles as Content-Length.
    if (size >= 9) {
        const int64_t limit = (int64_t)data[0] * 64;
        Source source = {data + 9, size - 9, 0, data + 1, 8, 0};
        std::vector<uint8_t> got;
        HttpBodySource in = {&source, Available, Read, nullptr};
        HttpBodySink out = {&got, [](void* context, const uint8_t* block, uint32_t count) {
                                std::vector<uint8_t>* v = (std::vector<uint8_t>*)context;
                                v->insert(v->end(), block, block + count);
                                return true;
                            },
                            nullptr};
        int whole = ReceiveHttpBody(in, c, limit, out);
        Check((int64_t)got.size() <= limit);
        if (whole)
            Check(got.size() == size - 9 && (got.empty() || memcmp(got.data(), data + 9, got.size()) == 0));

        char buffer[320];   // sizes 10..310
        TextBufferSink text;
        StartTextBuffer(&text, buffer, (int)(data[1] % 31 + 1) * 10);
        source.at = 0;
        HttpBodySink toText = {&text, AppendToTextBuffer, nullptr};
        if (ReceiveHttpBody(in, nullptr, HTTP_DEFAULT_LIMIT, toText))
            Check(text.used == (int)(size - 9) && buffer[text.used] == 0);
    }
    return 0;
}
