/*
 * Builds the player's texts from an error code and the details stored with it: hiscoreErrorMessage
 * joins a headline, the path and the wording from reason, while startOverHint looks only at the
 * code and the layout.
 */
#include "hiscore/messages.h"

namespace hiscore {

namespace {

// An item runs to the next separator and may be very long, so a 30-byte one shows its first 24
// bytes and three dots.
std::string shortened(const std::string& item) {
  constexpr std::size_t kShown = 24;
  return item.size() <= kShown ? item : item.substr(0, kShown) + "...";
}

std::string reason(const HiscoreResult& r) {
  // The colon comes with the detail, so an empty one leaves no stray punctuation.
  const std::string detail = r.detail.empty() ? std::string() : ": " + r.detail;
  switch (r.error) {
    case HiscoreError::none: return {};
    case HiscoreError::missing: return "ファイルがありません (file not found)";
    case HiscoreError::unreadable: return "ファイルを読めません (not readable" + detail + ")";
    case HiscoreError::empty: return "ファイルが空です (empty: no number before the end of the file)";
    case HiscoreError::overflow:
      return "数が -32768 から 32767 の範囲を超えています (overflow: " + shortened(r.detail) + ")";
    case HiscoreError::unwritable: return "ファイルに書き込めません (not writable" + detail + ")";
    case HiscoreError::blankStart:
      return "ファイルの最初の1メガバイトに数がありません (no number in the first megabyte)";
    case HiscoreError::busy: return "ほかのプログラムがこのファイルを使っています (another program holds it locked)";
  }
  return {};
}

}  // namespace

std::string hiscoreErrorMessage(const HiscoreResult& result) {
  // Reading never reports these two: readHiscoreFile turns a busy file into unreadable.
  const bool writing = result.error == HiscoreError::unwritable || result.error == HiscoreError::busy;
  const std::string what =
      writing ? "ハイスコアのファイルに書き込めませんでした。" : "ハイスコアのファイルを読めませんでした。";
  return what + "\nファイル: " + result.path + "\n理由: " + reason(result);
}

std::string startOverHint(HiscoreError error, bool systemLayout) {
  // These three come from what the file holds, so they get a hint in either layout.
  const bool damaged =
      error == HiscoreError::empty || error == HiscoreError::overflow || error == HiscoreError::blankStart;
  // A player's own record in the system layout is made before it is read,
  // so it is never missing there.
  if (!damaged && !(error == HiscoreError::missing && !systemLayout)) return {};
  if (systemLayout)
    return "やり直すには、このファイルを消してください。記録は 0 から始まります "
           "(to start over, delete this file: the record starts again at 0)";
  return "やり直すには、このファイルに数 (0) を書いてください "
         "(to start over, put a number in this file: 0)";
}

}  // namespace hiscore
