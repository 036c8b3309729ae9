/*
 * Pulls an answer's body from a source of callbacks into a sink of callbacks, and supplies one
 * sink that appends into a caller's NUL-ended char buffer. ReceiveHttpBody turns the
 * Content-Length text into an expected size, refusing one above the limit, then calls
 * ReadHttpBody. ReadHttpBody reads pieces of up to HTTP_READ_SIZE bytes and passes each on in
 * blocks of at most HTTP_BLOCK_SIZE bytes. StartTextBuffer has to run before AppendToTextBuffer
 * serves as the block callback, because it resets used and zeroes the buffer.
 */
#include "http/http_body.h"

#include <cstring>

#include "http/http_response.h"

int ReadHttpBody(const HttpBodySource& source, int64_t expected, int64_t limit, const HttpBodySink& sink)
{
    if (sink.start && !sink.start(sink.context, expected, limit))
        return 0;
    // The transport is asked for larger pieces than the sink takes: under Wine
    // each call costs more than the bytes it moves.
    uint8_t piece[HTTP_READ_SIZE];
    int64_t total = 0;
    for (;;) {
        if (source.expired && source.expired(source.context))
            return 0;
        uint32_t available = 0;
        if (!source.available(source.context, &available))
            return 0;
        // Ask for no more than is there, so that a slow server cannot hold a
        // read past the operation's time.
        uint32_t want = available > 0 && available < HTTP_READ_SIZE ? available : HTTP_READ_SIZE;
        uint32_t count = 0;
        if (!source.read(source.context, piece, want, &count))
            return 0;
        if (count == 0)
            break;
        if (count > want)
            return 0;
        total += count;
        // Checked before the sink sees the piece: with expected 100 and pieces of 60 and 60, the
        // second piece fails and only 60 bytes were delivered.
        if (total > limit || (expected >= 0 && total > expected))
            return 0;
        // Example: a count of 2500 goes out as blocks of 1024, 1024 and 452.
        for (uint32_t at = 0; at < count; at += HTTP_BLOCK_SIZE) {
            uint32_t n = count - at < HTTP_BLOCK_SIZE ? count - at : HTTP_BLOCK_SIZE;
            if (!sink.block(sink.context, piece + at, n))
                return 0;
        }
    }
    // With a known length, an early end (total below expected) gives 0.
    return expected < 0 || total == expected ? 1 : 0;
}

int ReceiveHttpBody(const HttpBodySource& source, const char* contentLength, int64_t limit, const HttpBodySink& sink)
{
    int64_t expected = -1;
    // A text that does not parse leaves expected at -1, because ParseContentLength writes only on
    // success.
    if (contentLength && ParseContentLength(contentLength, &expected) && expected > limit)
        return 0;
    return ReadHttpBody(source, expected, limit, sink);
}

void StartTextBuffer(TextBufferSink* buffer, char* data, int size)
{
    buffer->data = data;
    buffer->size = size > 0 ? size : 0;
    buffer->used = 0;
    if (data && size > 0)
        memset(data, 0, (size_t)size);
}

bool AppendToTextBuffer(void* context, const uint8_t* data, uint32_t count)
{
    TextBufferSink* buffer = (TextBufferSink*)context;
    // One char stays free for the NUL. With size 10 and used 6, a count of 3 fits (9 <= 9) and a
    // count of 4 fails without writing. The sum is taken in 64 bits so that a large count cannot
    // wrap.
    if (!buffer->data || buffer->size <= 0 || (int64_t)buffer->used + count > (int64_t)buffer->size - 1)
        return false;
    memcpy(buffer->data + buffer->used, data, count);
    buffer->used += (int)count;
    buffer->data[buffer->used] = 0;
    return true;
}
