// The page's walks over the catalogue's records in memory.
#include "online/catalog.h"

// Scans backwards and returns the index after the last record stamped before lastPO. For example,
// stamps 1, 5, 9 with lastPO 6 give 2; if no record is older, the result is 0.
int FirstNewOnlineRecord(const OnlineCatalogRecord* records, int count, int64_t lastPO)
{
    for (int i = count - 1; i >= 0; --i)
        if ((int64_t)records[i].stamp < lastPO)
            return i + 1;
    return 0;
}

int WalkOnlineShow(const OnlineCatalogRecord* records, int count, int filter, int* current, int* direction)
{
    if (*direction != -1)
        *direction = 1;
    for (int round = 0; round < ONLINE_SHOW_ROUNDS; ++round) {
        if (*current < 0 || *current >= count)
            return -1;
        if (filter < 1 || records[*current].theme == filter)
            return *current;
        // At 0 the walk turns forward. Past the end only the direction turns, so the next round
        // tests this record again before stepping back.
        const int next = *current + *direction;
        if (next < 0) {
            *current = 0;
            *direction = 1;
        } else if (next > count - 1) {
            *direction = -1;
        } else {
            *current = next;
        }
    }
    return -1;
}
