// The catalogue's file step: the downloaded text read whole, its records
// written to a work file beside "onlinefotos.dat" and moved over it, so that
// a failure at any step leaves the old catalogue as it was.
#include "online/catalog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/picturedb/picture_walks.h"

namespace {

// Records per write: a few writes for a whole catalogue, each of whole records.
const uint32_t kBlockBytes = 64 * ONLINE_RECORD_SIZE;

class OpenFile {
public:
    OpenFile(const PictureFileOps* ops, const char* path, PictureOpenMode mode)
        : ops_(ops), file_(ops->open(ops->context, path, mode))
    {
    }
    ~OpenFile()
    {
        if (file_)
            ops_->close(ops_->context, file_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    PictureFile Get() const { return file_; }

private:
    const PictureFileOps* ops_;
    PictureFile file_;
};

bool ReadText(const PictureFileOps* ops, const char* path, std::vector<uint8_t>* text)
{
    OpenFile in(ops, path, PDB_READ_SHARED);
    int64_t size = 0;
    if (!in.Get() || !ops->size(ops->context, in.Get(), &size) || size < 0)
        return false;
    if (size > ONLINE_CATALOG_TEXT_MAX)
        size = ONLINE_CATALOG_TEXT_MAX;
    text->resize((size_t)size);
    uint32_t done = 0;
    return size == 0 ||
           (ops->readAt(ops->context, in.Get(), 0, text->data(), (uint32_t)size, &done) && done == (uint32_t)size);
}

bool WriteRecords(const PictureFileOps* ops, const char* work, const std::vector<uint8_t>& records)
{
    OpenFile out(ops, work, PDB_CREATE);
    if (!out.Get())
        return false;
    for (size_t at = 0; at < records.size(); at += kBlockBytes) {
        const uint32_t bytes = (uint32_t)std::min<size_t>(kBlockBytes, records.size() - at);
        uint32_t done = 0;
        if (!ops->writeAt(ops->context, out.Get(), (int64_t)at, records.data() + at, bytes, &done) || done != bytes)
            return false;
    }
    return ops->flush(ops->context, out.Get());
}

}  // namespace

int ConvertOnlineCatalogIn(const PictureFileOps* ops, const char* textPath, const char* catalogue)
{
    if (!ops || !textPath || !catalogue)
        return 0;
    std::vector<uint8_t> text;
    if (!ReadText(ops, textPath, &text))
        return 0;
    std::vector<uint8_t> records;
    ParseOnlineCatalog(text.data(), text.size(), &records);
    // A text without one catalogue line (an error page sent with 200) is no
    // catalogue: the old one stays. Only an empty text empties it.
    const bool blank = std::all_of(text.begin(), text.end(),
                                   [](uint8_t c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; });
    if (records.empty() && !blank)
        return 0;

    char work[PICTURE_PATH_SIZE];
    if (!PictureWorkPath(catalogue, ONLINE_CATALOG_WORK_NAME, work))
        return 0;
    ops->remove(ops->context, work);
    const bool ok = WriteRecords(ops, work, records) && ops->replace(ops->context, work, catalogue);
    if (!ok)
        ops->remove(ops->context, work);
    return ok ? 1 : 0;
}
