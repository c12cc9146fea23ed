#include "chat/OutgoingQueue.h"

namespace {
constexpr uint32_t kAllowance = (cOutgoingQueue::kBurst - 1) * cOutgoingQueue::kIntervalMs;
}

bool cOutgoingQueue::Push(Item item) {
    if (items_.size() >= kMaxWaiting) return false;
    items_.push_back(std::move(item));
    return true;
}

int64_t cOutgoingQueue::MsUntilDue(uint32_t nowMs) const {
    if (items_.empty()) return -1;
    if (!paced_) return 0;
    // Wrapping arithmetic: how far the pace runs ahead of now. It is never
    // more than a burst ahead; anything else is a pace from weeks ago that
    // the 32-bit clock has wrapped around.
    int32_t ahead = int32_t(paceMs_ - nowMs);
    if (ahead <= int32_t(kAllowance) || ahead > int32_t(kAllowance + kIntervalMs)) return 0;
    return ahead - int32_t(kAllowance);
}

bool cOutgoingQueue::TakeDue(uint32_t nowMs, Item& out) {
    if (MsUntilDue(nowMs) != 0) return false;
    int32_t ahead = int32_t(paceMs_ - nowMs);
    if (!paced_ || ahead < 0 || ahead > int32_t(kAllowance + kIntervalMs)) paceMs_ = nowMs;
    paceMs_ += kIntervalMs;
    paced_ = true;
    out = std::move(items_.front());
    items_.pop_front();
    return true;
}

size_t cOutgoingQueue::Clear() {
    size_t n = items_.size();
    items_.clear();
    return n;
}
