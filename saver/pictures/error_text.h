// Texts of the imaging library's error codes for the debug log.
#pragma once

// The English text of codes 1 to 71 but 57, "-!-" for any other, in one
// shared buffer of 256 characters: the next call overwrites it.
const char* ImagingErrorText(int code);
