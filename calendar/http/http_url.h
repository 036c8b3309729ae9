// URLs of the program's web server: the split of an http:// URL into host,
// port and path, and the server's URLs built from the base of the build.
#pragma once

#define HTTP_URL_MAX 356    // characters of a whole URL
#define HTTP_HOST_MAX 256   // characters of its host

struct HttpUrl {
    char host[HTTP_HOST_MAX + 1];
    int port;                        // 80 when the URL names none
    char path[HTTP_URL_MAX + 1];     // path and query, "/" at least
};

// False for anything but http://host[:port][/path][?query] within the limits:
// a URL is never cut to fit. Blanks, control characters, user names and an
// empty host are refused; a fragment is left out.
bool ParseHttpUrl(const char* url, HttpUrl* out);

// The server's base ("http://host[:port]"), the build's VESKO_WEB_BASE until
// SetServerBase (tests) names another; NULL or "" goes back to the build's.
void SetServerBase(const char* base);
const char* GetServerBase();

// Base + path, then "?" and the query when there is one (a "?" of its own is
// not doubled). False, with url empty, when it does not fit into size
// characters with its NUL.
bool ServerUrl(const char* path, const char* query, char* url, int size);
