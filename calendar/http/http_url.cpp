#include "http/http_url.h"

#include <cstring>

#ifndef VESKO_WEB_BASE
#define VESKO_WEB_BASE "http://vesko.invalid"
#endif

namespace {

// Holds the base without trailing slashes; starts as the build's base.
char gServerBase[HTTP_URL_MAX + 1] = VESKO_WEB_BASE;

// Printable ASCII only: blanks, control characters and bytes from 0x80 fail.
bool IsPlainChar(char c)
{
    return (unsigned char)c > 0x20 && (unsigned char)c < 0x7F;
}

// Lower-cases only text, so prefix must be lower case; a shorter text fails at its NUL.
bool StartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix) {
        char a = *text, b = *prefix;
        if (a >= 'A' && a <= 'Z')
            a = (char)(a - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

}  // namespace

bool ParseHttpUrl(const char* url, HttpUrl* out)
{
    if (!url || !out)
        return false;
    out->host[0] = out->path[0] = 0;
    out->port = 80;
    size_t length = strlen(url);
    if (length > HTTP_URL_MAX || !StartsWithNoCase(url, "http://"))
        return false;
    for (size_t i = 0; i < length; ++i)
        if (!IsPlainChar(url[i]))
            return false;
    const char* host = url + 7;
    size_t hostLength = strcspn(host, ":/?#");
    // The '@' check refuses user names such as "u:p@h".
    if (hostLength == 0 || hostLength > HTTP_HOST_MAX || memchr(host, '@', hostLength))
        return false;
    memcpy(out->host, host, hostLength);
    out->host[hostLength] = 0;
    const char* rest = host + hostLength;
    if (*rest == ':') {
        ++rest;
        long port = 0;
        int digits = 0;
        // Checked at every digit, so a long run of digits fails before port can overflow.
        for (; *rest >= '0' && *rest <= '9'; ++rest, ++digits) {
            port = port * 10 + (*rest - '0');
            if (port > 65535)
                return false;
        }
        if (*rest && !strchr("/?#", *rest))
            return false;
        // No digits after the colon keeps 80; an explicit 0 is refused.
        if (digits > 0) {
            if (port == 0)
                return false;
            out->port = (int)port;
        }
    }
    size_t pathLength = strcspn(rest, "#");
    size_t at = 0;
    if (*rest != '/')
        out->path[at++] = '/';
    memcpy(out->path + at, rest, pathLength);
    out->path[at + pathLength] = 0;
    return true;
}

void SetServerBase(const char* base)
{
    const char* from = base && *base ? base : VESKO_WEB_BASE;
    size_t n = strlen(from);
    if (n > HTTP_URL_MAX)
        n = 0;   // an unusable base gives URLs that fail to parse, never a cut one
    // Trailing slashes go, so the path adds the only one.
    while (n > 0 && from[n - 1] == '/')
        --n;
    memcpy(gServerBase, from, n);
    gServerBase[n] = 0;
}

const char* GetServerBase()
{
    return gServerBase;
}

bool ServerUrl(const char* path, const char* query, char* url, int size)
{
    if (!url || size <= 0)
        return false;
    url[0] = 0;
    if (!path)
        path = "";
    size_t need = strlen(gServerBase) + strlen(path);
    // A query's own '?' is skipped, and an empty query adds none.
    if (query && *query == '?')
        ++query;
    bool withQuery = query && *query;
    if (withQuery)
        need += 1 + strlen(query);
    // need counts characters without the NUL, hence the + 1; on failure url stays empty.
    if (need + 1 > (size_t)size)
        return false;
    strcpy(url, gServerBase);
    strcat(url, path);
    if (withQuery) {
        strcat(url, "?");
        strcat(url, query);
    }
    return true;
}
