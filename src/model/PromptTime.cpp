#include "PromptTime.h"

#include <chrono>

namespace PromptTime {

double now()
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    return static_cast<double>(sinceEpoch.count()) / 1e6 - referenceDateOffset;
}

} // namespace PromptTime
