// The read loop of an answer's body, apart from the transport that delivers
// it and the sink that keeps it: limits and the Content-Length rule.
#pragma once

#include <cstdint>

#define HTTP_BLOCK_SIZE 1024    // what a sink gets at most at a time
#define HTTP_READ_SIZE 16384    // what the transport is asked for at most
#define HTTP_DEFAULT_LIMIT 2000000

// What the transport hands over of one open request.
struct HttpBodySource {
    void* context;
    // Bytes that can be read now (0 at the end); false when the query failed.
    bool (*available)(void* context, uint32_t* bytes);
    // Up to size bytes into block; false when the read failed, count 0 at the end.
    bool (*read)(void* context, uint8_t* block, uint32_t size, uint32_t* count);
    // True once the whole operation has run out of time; NULL: never.
    bool (*expired)(void* context);
};

// Where the blocks go; a false return stops the loop as failed.
struct HttpBodySink {
    void* context;
    bool (*block)(void* context, const uint8_t* data, uint32_t count);
    // Before the first read, with the expected length (-1: open) and the
    // limit; NULL: nothing to prepare.
    bool (*start)(void* context, int64_t expected, int64_t limit);
};

// Reads the body and hands it on in blocks of at most HTTP_BLOCK_SIZE bytes.
// 1 only when it
// arrived whole: exactly `expected` bytes when expected >= 0, else everything
// up to the source's end; never more than limit bytes. Any failed query, read
// or sink, and the end of time, give 0.
int ReadHttpBody(const HttpBodySource& source, int64_t expected, int64_t limit, const HttpBodySink& sink);

// The body of an answer with the Content-Length text (NULL when the answer had
// none): a number above the limit fails before anything is read; a text that
// is no number leaves the length open.
int ReceiveHttpBody(const HttpBodySource& source, const char* contentLength, int64_t limit, const HttpBodySink& sink);

// A caller's text buffer that blocks are appended to by count. Fails, without
// writing, when the text would leave no room for the NUL that always ends it.
struct TextBufferSink {
    char* data;
    int size;      // characters including the NUL
    int used;
};
void StartTextBuffer(TextBufferSink* buffer, char* data, int size);   // zeroes data
bool AppendToTextBuffer(void* buffer, const uint8_t* data, uint32_t count);
