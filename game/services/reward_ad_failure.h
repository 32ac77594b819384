#pragma once
// Why a rewarded ad gave no reward; None after a request that earned it (or was cancelled).
#include <string_view>

namespace varnhold {

enum class RewardAdFailureReason { None, Busy, Unavailable, Timeout, Consent, LoadFailed, ShowFailed, Closed };

// "" for None, else "busy", "unavailable", "timeout", "consent", "load_failed", "show_failed", "closed".
constexpr std::string_view reward_ad_failure_id(RewardAdFailureReason why) {
    switch (why) {
        case RewardAdFailureReason::None: return "";
        case RewardAdFailureReason::Busy: return "busy";
        case RewardAdFailureReason::Unavailable: return "unavailable";
        case RewardAdFailureReason::Timeout: return "timeout";
        case RewardAdFailureReason::Consent: return "consent";
        case RewardAdFailureReason::LoadFailed: return "load_failed";
        case RewardAdFailureReason::ShowFailed: return "show_failed";
        case RewardAdFailureReason::Closed: return "closed";
    }
    return "";
}

}  // namespace varnhold
