#pragma once
// Holm's step-down adjustment of m p-values (Holm 1979): sorted increasingly, the i-th (from 1)
// becomes min(1, max over k <= i of (m - k + 1) p_(k)); each result stays in its p's place. Ties
// keep their order, as R's p.adjust(p, "holm") does.

#include <vector>

std::vector<double> AjustementHolm(const std::vector<double>& p);
