#include "forms/albumlistmodel.h"

#include "albums/albumtitles.h"
#include "base/displaytext.h"

namespace tw {

bool AlbumListModel::setNames(const AlbumNameList &names, qsizetype count)
{
    const int rows = int(qBound<qsizetype>(0, count, names.size()));
    // The list is shared with the album list: a scan that changed it made a
    // copy of its own, so the same data is the same names.
    if (rows == count_ && names.sharesWith(names_))
        return false;
    beginResetModel();
    names_ = names;
    count_ = rows;
    endResetModel();
    return true;
}

void AlbumListModel::setTitles(AlbumTitles *titles)
{
    titles_ = titles;
    connect(titles, &AlbumTitles::titleRead, this, [this](int album) {
        if (album < count_)
            emit dataChanged(index(album), index(album), {Qt::DisplayRole});
    });
}

QModelIndex AlbumListModel::index(int row, int column, const QModelIndex &parent) const
{
    return row >= 0 && row < count_ && column == 0 && !parent.isValid() ? createIndex(row, 0) : QModelIndex();
}

int AlbumListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count_; }

QVariant AlbumListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count_)
        return {};
    const int row = index.row();
    if (role == Qt::ToolTipRole)
        return displayText(names_.at(row));
    if (role != Qt::DisplayRole)
        return {};
    const QString title = titles_ ? titles_->title(row) : QString();
    return title.isEmpty() ? displayText(names_.at(row)) : title;
}

} // namespace tw
