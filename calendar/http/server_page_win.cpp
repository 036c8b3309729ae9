/*
 * Builds the URL from path and query with ServerUrl and opens it, doing nothing when the URL can't
 * be built.
 */
#include "http/http.h"

#include "base/seams.h"

void OpenServerPage(const char* path, const char* query)
{
    char url[HTTP_URL_MAX + 1];
    if (ServerUrl(path, query, url, sizeof(url)))
        AppOpenUrl(url);
}
