/*
 * Validates analytics events and appends them to a log, and hands a configured tracking answer to
 * a waiting listener. Both event methods check their text before building JSON and pass it to
 * Record, which queues it until Initialize has run and writes it straight to the log afterwards. A
 * tracking request only stores the listener; a later Deliver records the answer and makes the
 * call.
 */
#include "platform/clients/AnalyticsClient.h"

#include <cctype>
#include <cstdint>

#include "platform/core/Log.h"

namespace rescue {
namespace {

constexpr size_t kMaxField = 64;

// Control characters and broken UTF-8 are refused: the event log is JSON text.
bool Printable(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7f) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The lead byte gives the sequence length; a stray continuation byte matches no pattern and
    // yields 0.
    size_t n = (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : (c & 0xf8) == 0xf0 ? 4 : 0;
    if (n == 0 || c == 0xc0 || c == 0xc1 || c > 0xf4 || i + n > s.size()) return false;
    // The shift leaves just the lead byte's payload: 0x1f for two bytes, 0x0f for three, 0x07 for
    // four.
    uint32_t cp = c & (0x7f >> n);
    for (size_t k = 1; k < n; ++k) {
      auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3f);
    }
    // Refuses code points written longer than needed, surrogates and values past Unicode's end. E0
    // 80 AF, for example, decodes to 0x2F, which is below 0x800. Two-byte cases were already
    // stopped by the C0 and C1 test.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff)) || (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    i += n;
  }
  return true;
}

}  // namespace

void AnalyticsClient::Initialize() {
  if (initialized_) {
    Log::Warning("analytics: already initialised");
    return;
  }
  initialized_ = true;
  (void)log_.Append({{"event", "initialize"}});
  std::vector<Json> early;
  // The initialize event is appended before this, so it precedes the queued ones.
  early.swap(early_);
  for (auto& e : early) (void)log_.Append(std::move(e));
}

void AnalyticsClient::RequestTrackingAuthorization(TrackingAuthorizationListener& listener) {
  if (prompt_) Log::Warning("analytics: a tracking prompt is already waiting; the new listener replaces it");
  PendingPrompt p{&listener, nullptr};
  // Only a Referable listener has an anchor to tell whether it is alive; another kind must outlive
  // the wait.
  if (auto* referable = dynamic_cast<Referable*>(&listener)) p.anchor = referable->refAnchor();
  prompt_ = p;
}

void AnalyticsClient::Deliver() {
  if (!prompt_) return;
  PendingPrompt p = *prompt_;
  // The prompt is cleared before the callback, so a listener may ask again from inside it and is
  // answered at a later Deliver.
  prompt_.reset();
  (void)Record({{"event", "tracking_authorization"}, {"outcome", std::string(EnumName(answer_))}});
  // The outcome is already recorded by now, even if the listener is gone.
  if (p.anchor && !p.anchor->alive) return;
  switch (answer_) {
    case TrackingAuthorization::NotDetermined: p.listener->TrackingListenerNotDetermined(); break;
    case TrackingAuthorization::Restricted: p.listener->TrackingListenerRestricted(); break;
    case TrackingAuthorization::Denied: p.listener->TrackingListenerDenied(); break;
    case TrackingAuthorization::Authorized: p.listener->TrackingListenerAuthorized(); break;
  }
}

Status AnalyticsClient::BusinessEvent(std::string_view currency, int amount, std::string_view itemType,
                                      std::string_view itemId, std::string_view cartType) {
  auto bad = [](const std::string& what) {
    Log::Warning("analytics: business event not recorded: " + what);
    return Status(Error{"business event: " + what});
  };
  if (currency.size() != 3 || !std::isupper(static_cast<unsigned char>(currency[0])) ||
      !std::isupper(static_cast<unsigned char>(currency[1])) || !std::isupper(static_cast<unsigned char>(currency[2])))
    return bad("the currency must be three capital letters");
  if (amount < 0) return bad("the amount must not be negative");
  for (auto [name, value] : {std::pair{"item type", itemType}, {"item id", itemId}, {"cart type", cartType}}) {
    // The limit counts bytes, so a two-byte letter uses two of the 64.
    if (value.empty() || value.size() > kMaxField || !Printable(value))
      return bad(std::string("the ") + name + " must be 1 to 64 printable characters");
  }
  return Record({{"event", "business"},
                 {"currency", std::string(currency)},
                 {"amount", amount},
                 {"itemType", std::string(itemType)},
                 {"itemId", std::string(itemId)},
                 {"cartType", std::string(cartType)}});
}

Status AnalyticsClient::DesignEvent(std::string_view eventId) {
  size_t parts = 1;
  size_t start = 0;
  bool ok = !eventId.empty() && Printable(eventId);
  // The loop runs one step past the last character so that the end closes the final part like a
  // colon does. In "A:" the second part starts at 2 and ends at 2, so it is empty and the id is
  // refused.
  for (size_t i = 0; ok && i <= eventId.size(); ++i) {
    if (i == eventId.size() || eventId[i] == ':') {
      if (i == start || i - start > kMaxField) ok = false;
      if (i < eventId.size()) ++parts;
      start = i + 1;
    }
  }
  if (!ok || parts > 5) {
    Log::Warning("analytics: design event not recorded: bad event id");
    return Error{"design event: the id must be 1 to 5 parts of 1 to 64 printable characters joined by ':'"};
  }
  return Record({{"event", "design"}, {"eventId", std::string(eventId)}});
}

// An event queued before initialisation reports success, although nothing has been written yet.
Status AnalyticsClient::Record(Json event) {
  if (!initialized_) {
    event["time"] = EventLog::UtcNow();  // when it happened, not when it is written
    early_.push_back(std::move(event));
    return {};
  }
  return log_.Append(std::move(event));
}

}  // namespace rescue
