#include "copyalignment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace keyloft::practice {

namespace {

constexpr char32_t kBreak = U' ';
// Far above any real cost, and far enough below the int limit that adding a step's
// cost to it cannot overflow.
constexpr int kUnreachable = std::numeric_limits<int>::max() / 4;

int singleCost(char32_t symbol)
{
    return symbol == kBreak ? 1 : 2;
}

// The written symbols as the rows read them, from index 1; index 0 stands in for the
// column before the first, which only ever meets an unreachable cell.
struct Columns
{
    explicit Columns(std::u32string_view written)
    {
        symbols.push_back(0);
        unequalCost.push_back(kUnreachable);
        cost.push_back(0);
        for (const char32_t ch : written) {
            symbols.push_back(ch);
            unequalCost.push_back(ch == kBreak ? kUnreachable : 2);
            cost.push_back(singleCost(ch));
        }
    }

    std::vector<char32_t> symbols;
    // Cost of pairing the symbol with an unequal character.
    std::vector<int> unequalCost;
    // Cost of the symbol written with nothing sent for it.
    std::vector<int> cost;
};

// The table of least costs D(i, j) (sent[0..i) against written[0..j)) restricted to the
// diagonals dLo <= j - i <= dHi. A row holds the columns first(i)..last(i) of that band
// from index 1, with an unreachable cell on either side, so that no cell needs to ask
// whether its neighbours exist.
class BandedTable
{
public:
    BandedTable(std::u32string_view sent, const Columns &columns, int dLo, int dHi)
        : m_sent(sent), m_columns(columns), m_n(int(sent.size())),
          m_m(int(columns.symbols.size()) - 1), m_dLo(dLo), m_dHi(dHi),
          m_width(std::min(dHi - dLo + 1, m_m + 1))
    {}

    int rowCount() const { return m_n + 1; }
    // Cells of the widest row; a stored row takes two more.
    int width() const { return m_width; }
    int first(int i) const { return std::max(0, i + m_dLo); }
    int last(int i) const { return std::min(m_m, i + m_dHi); }
    // Where column j of row i is stored.
    int index(int i, int j) const { return j - first(i) + 1; }

    void firstRow(int *row) const
    {
        const int end = last(0);
        row[0] = kUnreachable;
        row[1] = 0;
        for (int j = 1; j <= end; ++j)
            row[j + 1] = row[j] + m_columns.cost[std::size_t(j)];
        row[end + 2] = kUnreachable;
    }

    // Row i >= 1 from row i - 1; with steps, the step each cell's least cost came by
    // (from index 0). Ties go to a pair, then to a missed symbol.
    void nextRow(int i, const int *previous, int *row, AlignStep *steps) const
    {
        const int begin = first(i);
        const int end = last(i);
        // previous[j - pFirst] is D(i - 1, j - 1), previous[j - pFirst + 1] D(i - 1, j).
        const int *above = previous - first(i - 1);
        int *out = row + 1 - begin;
        const char32_t s = m_sent[std::size_t(i - 1)];
        const bool sentBreak = s == kBreak;
        const int missedCost = singleCost(s);
        const char32_t *symbols = m_columns.symbols.data();
        const int *unequal = m_columns.unequalCost.data();
        const int *costs = m_columns.cost.data();
        row[0] = kUnreachable;
        for (int j = begin; j <= end; ++j) {
            const int pair = s == symbols[j] ? 0 : sentBreak ? kUnreachable : unequal[j];
            int best = above[j] + pair;
            AlignStep step = AlignStep::Pair;
            const int missed = above[j + 1] + missedCost;
            if (missed < best) {
                best = missed;
                step = AlignStep::Missed;
            }
            const int extra = out[j - 1] + costs[j];
            if (extra < best) {
                best = extra;
                step = AlignStep::Extra;
            }
            out[j] = std::min(best, kUnreachable);
            if (steps)
                steps[j - begin] = step;
        }
        row[end - begin + 2] = kUnreachable;
    }

private:
    std::u32string_view m_sent;
    const Columns &m_columns;
    int m_n;
    int m_m;
    int m_dLo;
    int m_dHi;
    int m_width;
};

// The forward pass over a band: the cost at the end, and every interval-th row kept
// (row 0, interval, 2 * interval, ...) for the traceback.
struct ForwardPass
{
    int cost = kUnreachable;
    std::vector<std::vector<int>> checkpoints;
};

ForwardPass forward(const BandedTable &table, int interval)
{
    ForwardPass pass;
    const std::size_t stride = std::size_t(table.width()) + 2;
    std::vector<int> previous(stride);
    std::vector<int> row(stride);
    table.firstRow(previous.data());
    pass.checkpoints.push_back(previous);
    const int n = table.rowCount() - 1;
    for (int i = 1; i <= n; ++i) {
        table.nextRow(i, previous.data(), row.data(), nullptr);
        if (i % interval == 0)
            pass.checkpoints.push_back(row);
        std::swap(previous, row);
    }
    pass.cost = previous[std::size_t(table.index(n, table.last(n)))];
    return pass;
}

// Walks back from the end, recomputing one block of rows at a time from its checkpoint
// with the step of each cell.
std::vector<AlignStep> traceBack(const BandedTable &table, const ForwardPass &pass, int interval,
                                 int columns)
{
    const int n = table.rowCount() - 1;
    const auto width = std::size_t(table.width());
    std::vector<AlignStep> reversed;
    std::vector<AlignStep> steps(std::size_t(interval) * width);
    std::vector<int> previous(width + 2);
    std::vector<int> row(width + 2);
    int i = n;
    int j = columns;
    for (int block = (n - 1) / interval; n > 0 && block >= 0; --block) {
        const int start = block * interval;
        const int end = std::min(start + interval, n);
        previous = pass.checkpoints[std::size_t(block)];
        for (int r = start + 1; r <= end; ++r) {
            table.nextRow(r, previous.data(), row.data(),
                          steps.data() + std::size_t(r - start - 1) * width);
            std::swap(previous, row);
        }
        while (i > start) {
            const AlignStep step =
                steps[std::size_t(i - start - 1) * width + std::size_t(j - table.first(i))];
            reversed.push_back(step);
            if (step != AlignStep::Extra)
                --i;
            if (step != AlignStep::Missed)
                --j;
        }
    }
    // Row 0: only extra symbols lead there.
    reversed.insert(reversed.end(), std::size_t(j), AlignStep::Extra);
    return {reversed.rbegin(), reversed.rend()};
}

} // namespace

std::vector<AlignStep> alignCopy(std::u32string_view sent, std::u32string_view written)
{
    const int n = int(sent.size());
    const int m = int(written.size());
    const int lengthGap = std::abs(m - n);
    // Rows kept every interval: sqrt(n) checkpoints of a row each, and a block of
    // sqrt(n) rows of steps, whichever of the two is the larger.
    const int interval = std::max(1, int(std::ceil(std::sqrt(double(n)))));

    // An alignment that reaches diagonal d = j - i holds at least |d| + |(m - n) - d|
    // missed or extra symbols, each costing at least 1. A band of every diagonal where
    // that is at most `limit` therefore holds every alignment of cost <= limit; when the
    // band's best is within the limit, it is the best of the whole table, and no
    // alignment of least cost leaves the band. Otherwise the band's best, an upper
    // bound, is the next limit, which then holds: two passes at most. The first band
    // is narrow, and for a copy with few errors the only one.
    const Columns columns(written);
    int limit = lengthGap + 64;
    for (;;) {
        const int spread = (limit - lengthGap) / 2;
        const int dLo = std::max(-n, std::min(0, m - n) - spread);
        const int dHi = std::min(m, std::max(0, m - n) + spread);
        const BandedTable table(sent, columns, dLo, dHi);
        const ForwardPass pass = forward(table, interval);
        const bool whole = dLo == -n && dHi == m;
        if (pass.cost <= limit || whole)
            return traceBack(table, pass, interval, m);
        limit = pass.cost;
    }
}

} // namespace keyloft::practice
