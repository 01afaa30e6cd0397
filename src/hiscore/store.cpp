#include "hiscore/store.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

namespace hiscore {

namespace {

// The number is at the very start; a file larger than this is not ours, and
// reading all of it would gain nothing.
constexpr qint64 kReadLimit = 1 << 20;

HiscoreResult failure(HiscoreError error, const std::string& path, const QString& detail = {}) {
  HiscoreResult result;
  result.error = error;
  result.path = path;
  result.detail = detail.toStdString();
  return result;
}

std::string shortened(const std::string& item) {
  constexpr std::size_t kShown = 24;
  return item.size() <= kShown ? item : item.substr(0, kShown) + "...";
}

std::string reason(const HiscoreResult& r) {
  const std::string detail = r.detail.empty() ? std::string() : ": " + r.detail;
  switch (r.error) {
    case HiscoreError::none: return {};
    case HiscoreError::missing: return "ファイルがありません (file not found)";
    case HiscoreError::unreadable: return "ファイルを読めません (not readable" + detail + ")";
    case HiscoreError::empty: return "ファイルが空です (empty: no number before the end of the file)";
    case HiscoreError::overflow:
      return "数が -32768 から 32767 の範囲を超えています (overflow: " + shortened(r.detail) + ")";
    case HiscoreError::unwritable: return "ファイルに書き込めません (not writable" + detail + ")";
  }
  return {};
}

}  // namespace

std::string hiscoreErrorMessage(const HiscoreResult& result) {
  const std::string what = result.error == HiscoreError::unwritable ? "ハイスコアのファイルに書き込めませんでした。"
                                                                     : "ハイスコアのファイルを読めませんでした。";
  return what + "\nファイル: " + result.path + "\n理由: " + reason(result);
}

HiscoreResult readHiscoreFile(const std::string& path) {
  const QString name = QString::fromStdString(path);
  const QFileInfo info(name);
  if (!info.exists()) return failure(HiscoreError::missing, path);
  if (info.isDir()) return failure(HiscoreError::unreadable, path, QStringLiteral("it is a directory"));

  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return failure(HiscoreError::unreadable, path, file.errorString());
  const QByteArray bytes = file.read(kReadLimit);
  if (file.error() != QFileDevice::NoError) return failure(HiscoreError::unreadable, path, file.errorString());

  const HiscoreParse parsed = parseHiscore(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  switch (parsed.status) {
    case HiscoreStatus::empty: return failure(HiscoreError::empty, path);
    case HiscoreStatus::overflow: return failure(HiscoreError::overflow, path, QString::fromStdString(parsed.item));
    case HiscoreStatus::ok: break;
  }
  HiscoreResult result;
  result.value = parsed.value;
  result.path = path;
  return result;
}

HiscoreResult writeHiscoreFile(const std::string& path, std::int16_t score) {
  const QString name = QString::fromStdString(path);
  const QFileInfo info(name);
  if (info.isDir()) return failure(HiscoreError::unwritable, path, QStringLiteral("a directory has that name"));
  // Renaming over a file the player made read-only would slip past the
  // protection, so honour it.
  if (info.exists() && !info.isWritable())
    return failure(HiscoreError::unwritable, path, QStringLiteral("the file is read-only"));

  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) return failure(HiscoreError::unwritable, path, file.errorString());
  const std::string record = hiscoreRecord(score);
  if (file.write(record.data(), static_cast<qint64>(record.size())) != static_cast<qint64>(record.size())) {
    const QString detail = file.errorString();
    file.cancelWriting();
    return failure(HiscoreError::unwritable, path, detail);
  }
  if (!file.commit()) return failure(HiscoreError::unwritable, path, file.errorString());

  HiscoreResult result;
  result.value = score;
  result.path = path;
  return result;
}

}  // namespace hiscore
