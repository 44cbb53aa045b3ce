/*
 * Searches answer headers by name and turns outcomes into fixed text.
 */
#include "engine/net/HttpTypes.h"

#include <strings.h>

namespace engine {

const std::string* FHttpResult::FindHeader(std::string_view name) const {
  // Lengths are compared first because strncasecmp stops at the given count: without that,
  // "Content" would match "Content-Type".
  for (const FHttpHeader& h : Headers)
    if (h.Name.size() == name.size() && ::strncasecmp(h.Name.data(), name.data(), name.size()) == 0) return &h.Value;
  return nullptr;
}

const char* ToString(EHttpOutcome outcome) {
  switch (outcome) {
    case EHttpOutcome::Pending: return "Pending";
    case EHttpOutcome::Success: return "Success";
    case EHttpOutcome::HttpError: return "HttpError";
    case EHttpOutcome::NetworkError: return "NetworkError";
    case EHttpOutcome::Aborted: return "Aborted";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

}  // namespace engine
