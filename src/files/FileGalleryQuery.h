#pragma once

#include <QString>

#include <memory>

class dbDataSet;

// The file gallery's page of shared files: the search, the sort order and the page asked for.
struct FileGalleryRequest {
    QString searchText;            // blanks around it are dropped; empty: no search
    bool searchAllFields = false;  // false: the file name only; true: name, machine, location, description
    int sortCriterion = 3;         // 1 file name, 2 file size, 3 date added, other: no order
    bool sortAscending = false;
    int curPage = 1;               // from 1
    int tilesPerPage = 1;          // at least 1
};

// One page as read: the matching count, the page count, the page actually shown (a page
// beyond the last is brought back to the last), its rows and the texts that describe it.
struct FileGalleryPage {
    int fileCount = 0;
    int pageCount = 1;
    int curPage = 1;
    int skip = 0;
    int take = 0;
    std::shared_ptr<dbDataSet> rows;   // nullptr when the query failed

    // "Page n of m".
    QString pageInfo() const;
    // "n files found. Displaying a-b".
    QString statusText(int tilesPerPage) const;
};

// The gallery's query of KS_sysFiles: shared files whose upload has completed, searched by
// name (contained) or by every file information (name, location and description contained,
// the machine identifier equal), sorted by name or size (ties: the higher identifier first) or
// by date added (ties: the identifier in the same direction). Only the page's own rows are
// read; the search text reaches the statement as a quoted literal or LIKE pattern only.
class FileGalleryQuery
{
public:
    // Fix(fileCount / tilesPerPage - 0.00001) + 1: an empty result has one page, a multiple of
    // the page size exactly that many pages.
    static int PageCount(int fileCount, int tilesPerPage);
    // The rows to skip and take for the page; a page beyond the last becomes the last.
    static void PageWindow(int fileCount, int tilesPerPage, int &curPage, int &skip, int &take);
    // Counts and reads the page. False (page.rows nullptr) when the files catalog is not loaded
    // or a statement failed.
    static bool BuildGalleryQuery(const FileGalleryRequest &request, FileGalleryPage &page);
};
