#pragma once
// The album browser's entries as a model over the album names themselves:
// nothing is made per album when the browser opens, and an entry's text is
// made only when the view shows it. The main window keeps it while the
// browser comes and goes.
#include <QAbstractListModel>
#include "base/albumlist.h"

namespace tw {

class AlbumTitles;

class AlbumListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // The first count of names, the album list's relative names. The same
    // names again (the list is shared, not copied) change nothing; answers
    // whether they changed.
    bool setNames(const AlbumNameList &names, qsizetype count);

    // Where an entry's tag title comes from (none: the names alone). An
    // entry shows its album's tag title once read, the name as its tool tip.
    void setTitles(AlbumTitles *titles);

    // The view's layout asks for every row's index once per opening: made
    // here without the base class's two further questions per row.
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = {}) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    AlbumTitles *titles_ = nullptr;
    AlbumNameList names_;
    int count_ = 0;
};

} // namespace tw
