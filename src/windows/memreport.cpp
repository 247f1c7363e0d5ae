#include "windows/memreport.h"

#include "memsurvey/memsurvey.h"
#include "ui/textfunc.h"

MemoryReport memoryReport;
bool reportMeasured = false;

MemoryReport MeasureMemory() {
    MemoryReport r;
    uint32_t conventionalKb = ConventionalTotalBytes() / 1024;
    r.kb[kRowConventional][kColumnTotal] = uint16_t(conventionalKb > 0xFFFF ? 0xFFFF : conventionalKb);
    r.kb[kRowConventional][kColumnUsed] = RoundedKb(ConventionalUsedBytes());
    r.kb[kRowConventional][kColumnFree] = RoundedKb(ConventionalFreeBytes());
    r.kb[kRowConventional][kColumnLargest] = RoundedKb(ConventionalLargestBytes());

    r.kb[kRowUpper][kColumnTotal] = RoundedKb(UmbTotalBytes());
    r.kb[kRowUpper][kColumnUsed] = RoundedKb(UmbUsedBytes());
    r.kb[kRowUpper][kColumnFree] = RoundedKb(UmbFreeBytes());
    r.kb[kRowUpper][kColumnLargest] = RoundedKb(UmbLargestBytes());

    // The HMA is one block: what is free of it is its largest piece.
    r.kb[kRowHigh][kColumnTotal] = RoundedKb(HmaTotalBytes());
    r.kb[kRowHigh][kColumnUsed] = RoundedKb(HmaUsedBytes());
    r.kb[kRowHigh][kColumnFree] = RoundedKb(HmaFreeBytes());
    r.kb[kRowHigh][kColumnLargest] = r.kb[kRowHigh][kColumnFree];

    r.kb[kRowExtended][kColumnTotal] = XmsTotalKb();
    r.kb[kRowExtended][kColumnUsed] = XmsUsedKb();
    r.kb[kRowExtended][kColumnFree] = XmsFreeKb();
    r.kb[kRowExtended][kColumnLargest] = XmsLargestKb();

    // An EMS page can be mapped anywhere: the free amount is the largest.
    r.kb[kRowExpanded][kColumnTotal] = EmsTotalKb();
    r.kb[kRowExpanded][kColumnUsed] = EmsUsedKb();
    r.kb[kRowExpanded][kColumnFree] = EmsFreeKb();
    r.kb[kRowExpanded][kColumnLargest] = r.kb[kRowExpanded][kColumnFree];
    return r;
}

String255 TableFigure(uint32_t value) { return PadLeft(WithThousands(IntToStr(int32_t(value))), ' ', 7); }
