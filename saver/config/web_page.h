// The maker's web page that the general page's button opens; portable.
#pragma once

// The server's base URL, as the build was configured (VESKO_WEB_BASE).
extern const char kWebServerBase[];

// "<server>/r/goto.php?P=KV840&V=3.3.0&L=<n>": L=2 with the built-in texts
// (`Language` 0), else 1. Cut to size, always terminated.
void BuildWebPageUrl(int language, char* url, int size);
