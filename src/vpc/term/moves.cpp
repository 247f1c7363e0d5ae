#include "vpc/term/moves.h"

namespace vpc::term {

namespace {

constexpr int kMaxRepeats = 4;  // single-step moves sent at most this often in a row

struct Step {
    const CapText* cap = nullptr;
    int times = 0;
    size_t Cost() const { return cap ? size_t(cap->length) * size_t(times) : 0; }
};

bool Has(const CapText& cap) { return cap.length > 0; }

// Ways along the row from column `from` (valid, < 80) or from anywhere
// (`from` < 0) to column `to`: at most two steps each.
int HorizontalWays(const TermCaps& caps, int from, int to, Step ways[][2]) {
    int n = 0;
    auto add = [&](const CapText* a, int ta, const CapText* b = nullptr, int tb = 0) {
        ways[n][0] = Step{a, ta};
        ways[n][1] = Step{b, tb};
        ++n;
    };
    if (from == to) add(nullptr, 0);
    if (from >= 0 && to > from) {
        if (Has(caps.cuf[to - from])) add(&caps.cuf[to - from], 1);
        if (Has(caps.cuf1) && to - from <= kMaxRepeats) add(&caps.cuf1, to - from);
    }
    if (from >= 0 && to < from) {
        if (Has(caps.cub[from - to])) add(&caps.cub[from - to], 1);
        if (Has(caps.cub1) && from - to <= kMaxRepeats) add(&caps.cub1, from - to);
    }
    if (Has(caps.hpa[to])) add(&caps.hpa[to], 1);
    if (Has(caps.cr)) {
        if (to == 0) add(&caps.cr, 1);
        else if (Has(caps.cuf[to])) add(&caps.cr, 1, &caps.cuf[to], 1);
    }
    return n;
}

int VerticalWays(const TermCaps& caps, int from, int to, Step ways[]) {
    int n = 0;
    auto add = [&](const CapText* a, int t) { ways[n++] = Step{a, t}; };
    if (to > from) {
        if (Has(caps.cud[to - from])) add(&caps.cud[to - from], 1);
        if (Has(caps.cud1) && to - from <= kMaxRepeats) add(&caps.cud1, to - from);
    } else {
        if (Has(caps.cuu[from - to])) add(&caps.cuu[from - to], 1);
        if (Has(caps.cuu1) && from - to <= kMaxRepeats) add(&caps.cuu1, from - to);
    }
    if (Has(caps.vpa[to])) add(&caps.vpa[to], 1);
    return n;
}

}  // namespace

MovePlan PlanMove(const TermCaps& caps, const Cursor& from, int toRow, int toCol) {
    MovePlan best;
    if (from.valid && from.row == toRow && from.col == toCol) return best;
    best.part[0] = &caps.cup[toRow][toCol];
    best.times[0] = 1;
    best.cost = caps.cup[toRow][toCol].length;
    auto consider = [&](const Step* steps, int count) {
        size_t cost = 0;
        for (int i = 0; i < count; ++i) cost += steps[i].Cost();
        if (cost >= best.cost) return;
        MovePlan p;
        int k = 0;
        for (int i = 0; i < count; ++i)
            if (steps[i].cap && steps[i].times > 0) p.part[k] = steps[i].cap, p.times[k++] = steps[i].times;
        p.cost = cost;
        best = p;
    };
    Step horizontal[8][2];
    if (toRow == 0 && toCol == 0 && Has(caps.home)) {
        Step s{&caps.home, 1};
        consider(&s, 1);
    }
    if (!from.valid) return best;
    int fromCol = from.col < kScreenColumns ? from.col : -1;  // past the end: only absolute columns
    if (from.row == toRow) {
        int n = HorizontalWays(caps, fromCol, toCol, horizontal);
        for (int i = 0; i < n; ++i) consider(horizontal[i], 2);
        return best;
    }
    Step vertical[3];
    int nv = VerticalWays(caps, from.row, toRow, vertical);
    int nh = HorizontalWays(caps, fromCol, toCol, horizontal);
    for (int v = 0; v < nv; ++v) {
        for (int h = 0; h < nh; ++h) {
            Step steps[3] = {vertical[v], horizontal[h][0], horizontal[h][1]};
            consider(steps, 3);
        }
    }
    return best;
}

void AppendMove(const MovePlan& plan, std::string& out) {
    for (int i = 0; i < 3; ++i)
        for (int t = 0; plan.part[i] && t < plan.times[i]; ++t) out.append(plan.part[i]->text, plan.part[i]->length);
}

}  // namespace vpc::term
