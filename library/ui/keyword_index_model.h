// The model of the keyword index (grdIndex): one column, one row per keyword
// of the current dictionary. It holds no keywords: every row that a view
// paints is fetched by its position from the fetch function (the library's
// getKeywordWithoutMove), so the index is never copied and fetching never
// moves the current entry.
#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <functional>
#include <string>

namespace oru::ui {

class KeywordIndexModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // Keyword of the entry at a position (0-based keyword order).
  using Fetch = std::function<std::string(int32_t)>;

  explicit KeywordIndexModel(QObject* parent = nullptr);

  // Where keywords come from; an empty function answers no text.
  void setFetch(Fetch fetch) { fetch_ = std::move(fetch); }

  // Announces count rows (negative counts as 0): the views drop every row
  // they show and fetch the rows they paint anew. 0 empties the model.
  void reset(int32_t count);

  // The row count last announced (gridRowCount).
  int32_t gridRowCount() const { return rows_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // The keyword of a valid row for the display, tool-tip and accessible text
  // roles; nothing for any other role, column or row.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  Fetch fetch_;
  int32_t rows_ = 0;
};

}  // namespace oru::ui
