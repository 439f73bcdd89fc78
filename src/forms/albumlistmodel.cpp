#include "forms/albumlistmodel.h"

#include "base/displaytext.h"

namespace tw {

void AlbumListModel::setNames(const QStringList &names, qsizetype count)
{
    const int rows = int(qBound<qsizetype>(0, count, names.size()));
    // The list is shared with the album list: a scan that changed it made a
    // copy of its own, so the same data is the same names.
    if (rows == count_ && names.constData() == names_.constData())
        return;
    beginResetModel();
    names_ = names;
    count_ = rows;
    endResetModel();
}

QModelIndex AlbumListModel::index(int row, int column, const QModelIndex &parent) const
{
    return row >= 0 && row < count_ && column == 0 && !parent.isValid() ? createIndex(row, 0) : QModelIndex();
}

int AlbumListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count_; }

QVariant AlbumListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count_)
        return {};
    return displayText(names_.at(index.row()));
}

} // namespace tw
