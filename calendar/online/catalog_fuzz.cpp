// The catalogue text through the parser and the file step on memory files:
// every record kept carries a real date and a valid id, the file holds
// exactly the parsed records, and a failing step leaves the old file alone.
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/dates/dates.h"
#include "common/picturedb/picture_file_memory.h"
#include "online/catalog.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2 * ONLINE_CATALOG_TEXT_MAX)
        return 0;
    std::vector<uint8_t> records;
    ParseOnlineCatalog(data, size, &records);
    Check(records.size() % ONLINE_RECORD_SIZE == 0);
    for (const OnlineCatalogRecord& record : DecodeOnlineRecords(records.data(), records.size())) {
        Check(IsValidOnlineId(record.id));
        const int32_t minutes = record.stamp % 1440;
        const int32_t year = record.stamp / 525600;
        Check(minutes == 1439 && year >= 1900 && year <= 2200);
    }

    const char text[] = "C:\\temp\\~KV1.tmp", catalogue[] = "C:\\data\\onlinefotos.dat";
    const std::vector<uint8_t> old = {1, 2, 3, 4, 5};
    // The first byte picks the failing step (0: none).
    const int failAt = size ? data[0] % 12 : 0;
    MemoryPictureFiles files;
    InitMemoryPictureFiles(&files);
    files.files[text] = std::vector<uint8_t>(data, data + size);
    files.files[catalogue] = old;
    files.failAt = failAt;
    const int result = ConvertOnlineCatalogIn(&files.ops, text, catalogue);
    Check(files.handles.empty());
    Check(files.files.count("C:\\data\\" ONLINE_CATALOG_WORK_NAME) == 0);
    std::vector<uint8_t> expected;
    ParseOnlineCatalog(data, size < ONLINE_CATALOG_TEXT_MAX ? size : ONLINE_CATALOG_TEXT_MAX, &expected);
    if (result)
        Check(files.files[catalogue] == expected);
    else  // a failed step, or a text without one catalogue line
        Check((failAt != 0 || expected.empty()) && files.files[catalogue] == old);
    FreeMemoryPictureFiles(&files);
    return 0;
}
