#include "helpproject/writers/htmlpages.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "components/messengerseam.h"
#include "components/rtf/rtferror.h"
#include "helpproject/brindlewovenerror.h"
#include "helpproject/brindlewovenproject.h"
#include "helpproject/buildselection.h"
#include "helpproject/images/flashmovie.h"
#include "helpproject/images/imageconversion.h"
#include "helpproject/writers/embeddedpictures.h"
#include "helpproject/writers/markuphtml.h"
#include "helpproject/writers/rtftohtml.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/fileio.h"
#include "platform/textutil.h"

namespace helpproject {

namespace fs = std::filesystem;

namespace {

// Calls `step` for every written topic with its position. With an abort
// message the user's abort is checked before each topic, written or not.
template <typename Step>
void ForEachWrittenTopic(const THtmlPageJob& job, const TExportProgress& progress,
                         const char* abortMessage, Step step) {
    const TTopicOwnerList& topics = job.Project.Topics();
    for (std::size_t i = 0; i < topics.size(); ++i) {
        if (abortMessage)
            progress.Check(static_cast<std::int64_t>(i), abortMessage);
        if (job.Topics.Includes(*topics[i]))
            step(i, *topics[i]);
    }
}

// Runs step(i) for every i below `count` on all processors. The calling
// thread takes part and, before each piece it takes, calls check(i) with the
// first index of that piece (the gauge and the user's abort: only this
// thread talks to the messenger). Pieces are handed out in index order and a
// started piece is finished, so when steps throw, every step below the lowest
// failing index has run and that index's exception is the one rethrown,
// whatever the timing: the same as a plain loop would throw. An exception
// from `check` stops the handing out and is rethrown once every thread is
// done.
template <typename Step, typename Check>
void ParallelFor(std::size_t count, const Step& step, const Check& check) {
    constexpr std::size_t kPiece = 8;
    const std::size_t pieces = (count + kPiece - 1) / kPiece;
    const std::size_t threads =
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), pieces);
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            check(i);
            step(i);
        }
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::size_t failedAt = count;
    std::exception_ptr failure;
    auto fail = [&](std::size_t at, std::exception_ptr error) {
        std::lock_guard<std::mutex> lock(mutex);
        if (at < failedAt) {
            failedAt = at;
            failure = std::move(error);
        }
        stop = true;
    };
    // Takes pieces until none are left or a step failed; false when the
    // checker threw (the caller rethrows).
    auto work = [&](bool checking) {
        while (!stop) {
            const std::size_t first = next.fetch_add(kPiece);
            if (first >= count)
                return;
            if (checking) {
                try {
                    check(first);
                } catch (...) {
                    // Nothing from this piece on runs; the abort wins over
                    // any later step's failure.
                    fail(first, std::current_exception());
                    return;
                }
            }
            const std::size_t last = std::min(count, first + kPiece);
            for (std::size_t i = first; i < last; ++i) {
                try {
                    step(i);
                } catch (...) {
                    fail(i, std::current_exception());
                    break;
                }
            }
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    try {
        for (std::size_t t = 1; t < threads; ++t)
            helpers.emplace_back(work, false);
    } catch (const std::system_error&) {
        // Fewer threads than processors: the ones there are do the work.
    }
    work(true);
    for (std::thread& helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
}

// Calls `step` for every written topic with its position on all
// processors, like ForEachWrittenTopic; `step` may only touch what belongs
// to its own topic.
template <typename Step>
void ForEachWrittenTopicInParallel(const THtmlPageJob& job, const TExportProgress& progress,
                                   const char* abortMessage, const Step& step) {
    const TTopicOwnerList& topics = job.Project.Topics();
    ParallelFor(
        topics.size(),
        [&](std::size_t i) {
            if (job.Topics.Includes(*topics[i]))
                step(i, *topics[i]);
        },
        [&](std::size_t i) {
            if (abortMessage)
                progress.Check(static_cast<std::int64_t>(i), abortMessage);
        });
}

// The bytes of a page or file: its lines, each ended with CR LF.
std::string JoinedFileBytes(const TStringList& lines) {
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

// Writes a file's bytes as SaveHtmlFile does, without noting it.
void WriteHtmlBytes(const fs::path& path, const std::string& bytes, bool sync, bool privateFolder) {
    if (!privateFolder || !platform::WriteNewFile(path, bytes))
        platform::WriteFileAtomic(path, bytes, sync);
}

void AppendAll(TStringList& to, TStringList& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Where the pictures of the topics' text go: where the other pictures go.
TEmbeddedPictureOutput EmbeddedPictureOutputOf(const THtmlPageJob& job) {
    TEmbeddedPictureOutput output;
    auto [folder, prefix] = HtmlPictureFolder(job.OutputFolder, job.ImagesSubfolder);
    output.Folder = std::move(folder);
    output.SrcPrefix = std::move(prefix);
    output.Sync = job.SyncFiles;
    return output;
}

} // namespace

std::string HtmlAuthorMeta(const TBrindlewovenProject& project) {
    return "\t<META NAME=\"AUTHOR\" CONTENT=\"" + HtmlEscape(project.Copyright) + "\">";
}

TExportProgress::~TExportProgress() {
    if (messenger_ && shown_)
        messenger_->EndProgress();
}

void TExportProgress::Stage(const std::string& text, std::int64_t maximum) {
    if (!messenger_)
        return;
    messenger_->BeginProgress(text, maximum);
    shown_ = true;
}

void TExportProgress::Check(std::int64_t position, const std::string& abortMessage) const {
    components::CheckAbort(messenger_, position, abortMessage);
}

void TExportProgress::CheckAborted(const std::string& abortMessage) const {
    if (messenger_ && messenger_->AbortRequested())
        throw components::EAbort(abortMessage);
}

THtmlPages BuildHtmlPages(const THtmlPageJob& job, const THtmlPageBuilder& buildPage,
                          TExportProgress& progress, TBuildReport& report) {
    const TBrindlewovenProject& project = job.Project;
    const std::int32_t count = project.TopicCount();
    const bool popupsAsScript = !project.HtmlPopupsAsLinks;
    const std::size_t size = static_cast<std::size_t>(count);
    THtmlPages pages;
    pages.Lines.resize(size);
    std::vector<std::string> texts(size);
    // What each topic adds to the shared lists, joined in topic order once a
    // pass is through, so the lists do not depend on which thread ran first.
    std::vector<TStringList> found(size);
    auto joinFound = [&found](TStringList& into) {
        for (TStringList& part : found) {
            into.insert(into.end(), std::make_move_iterator(part.begin()),
                        std::make_move_iterator(part.end()));
            part = TStringList();
        }
    };

    ForEachWrittenTopic(job, progress, nullptr, [&](std::size_t, const TBrindlewovenTopic& topic) {
        pages.Targets.push_back(platform::AnsiLowerCase(topic.HtmlTopicID()) + "=" +
                                platform::UrlEncode(job.Names.NameOf(topic.Number)) + ".htm");
    });
    progress.Stage(kRtfToHtmlStage, count - 1);
    ForEachWrittenTopicInParallel(job, progress, job.PageAbortMessage.c_str(),
                                  [&](std::size_t i, const TBrindlewovenTopic& topic) {
                                      try {
                                          texts[i] = JoinHtmlLines(buildPage(topic));
                                      } catch (const rtf::ERtfError& error) {
                                          // Text the RTF engine refuses: say whose.
                                          throw EBrindlewoven("Topic " + HtmlTopicLabel(topic) +
                                                                  ": " + error.what(),
                                                              topic.Number);
                                      }
                                  });

    progress.Stage(job.TagPassText, count - 1);
    std::vector<TStringList> pictureNames(size);
    const TEmbeddedPictureOutput embeddedOutput = EmbeddedPictureOutputOf(job);
    std::vector<TEmbeddedPictureResult> embedded(size);
    ForEachWrittenTopicInParallel(job, progress, job.PageAbortMessage.c_str(),
                                  [&](std::size_t i, const TBrindlewovenTopic& topic) {
                                      const std::string page = job.Names.NameOf(topic.Number);
                                      WriteEmbeddedPictures(texts[i], page, HtmlTopicLabel(topic),
                                                            embeddedOutput, embedded[i]);
                                      ConvertTargetCodes(project, texts[i], page, &found[i]);
                                      CollectHtmlPictureNames(texts[i], pictureNames[i]);
                                  });
    for (TEmbeddedPictureResult& pictures : embedded) {
        AppendAll(pages.EmbeddedPictures, pictures.Files);
        AppendAll(report.FilesWritten, pictures.Written);
        AppendAll(report.MissingImages, pictures.Missing);
    }
    embedded = {};
    joinFound(pages.Targets);
    for (const TStringList& names : pictureNames)
        for (const std::string& name : names)
            AddPictureName(pages.PictureNames, name);
    pictureNames = {};
    TStringList pictures;
    ConvertImagesForHtml(project, report, pages.PictureNames, pictures, popupsAsScript,
                         job.ImagesSubfolder, job.OutputFolder, &pages.Targets,
                         progress.Messenger(), job.PictureFormat);

    progress.Stage(job.TagPassText + "\r(second pass)", count - 1);
    // Every page looks its link codes up in one index of the targets.
    const THtmlTargetIndex targetIndex(pages.Targets);
    ForEachWrittenTopicInParallel(
        job, progress, kHtmlExportAborted, [&](std::size_t i, const TBrindlewovenTopic& topic) {
            pages.Lines[i] = ConvertPageLinksAndPictures(
                project, found[i], topic, texts[i], job.Names, pages.Targets, pictures,
                popupsAsScript, job.HtmlHelpForm, &targetIndex);
        });
    joinFound(report.BrokenLinks);
    return pages;
}

TStringList SaveHtmlPages(const THtmlPageJob& job, const THtmlPages& pages,
                          const std::function<fs::path(const std::string& pageFile)>& pathOf,
                          TExportProgress& progress, TBuildReport& report) {
    progress.Stage(kSavingPagesStage, job.Project.TopicCount() - 1);
    TStringList files;
    auto saveError = [](const TBrindlewovenTopic& topic, const platform::PlatformError& error) {
        // The message names the topic whose page it is.
        return EBrindlewoven("The page of topic " + HtmlTopicLabel(topic) +
                                 " cannot be saved: " + error.what(),
                             topic.Number);
    };
    if (!job.PrivateFolder) {
        // Pages that may replace files of the user's are saved one after
        // the other, as the path callback expects.
        ForEachWrittenTopic(
            job, progress, nullptr, [&](std::size_t i, const TBrindlewovenTopic& topic) {
                const fs::path path = pathOf(job.Names.NameOf(topic.Number) + ".htm");
                try {
                    SaveHtmlFile(path, pages.Lines[i], report, job.SyncFiles, job.PrivateFolder);
                } catch (const platform::PlatformError& error) {
                    throw saveError(topic, error);
                }
                files.push_back(path.string());
            });
        return files;
    }
    // A private folder is the make's alone: its pages are written on every
    // processor, and noted in topic order.
    const TTopicOwnerList& topics = job.Project.Topics();
    std::vector<fs::path> paths(topics.size());
    ForEachWrittenTopic(job, progress, nullptr,
                        [&](std::size_t i, const TBrindlewovenTopic& topic) {
                            paths[i] = pathOf(job.Names.NameOf(topic.Number) + ".htm");
                        });
    // Per topic: its page is on disk (a char each, so threads never share one).
    std::vector<char> written(topics.size(), 0);
    try {
        ForEachWrittenTopicInParallel(
            job, progress, nullptr, [&](std::size_t i, const TBrindlewovenTopic& topic) {
                try {
                    WriteHtmlBytes(paths[i], JoinedFileBytes(pages.Lines[i]), job.SyncFiles, true);
                } catch (const platform::PlatformError& error) {
                    throw saveError(topic, error);
                }
                written[i] = 1;
            });
    } catch (...) {
        // As when saved one by one: the pages before the one that failed
        // count as written.
        for (std::size_t i = 0; i < topics.size(); ++i) {
            if (!job.Topics.Includes(*topics[i]))
                continue;
            if (!written[i])
                break;
            report.FilesWritten.push_back(paths[i].string());
        }
        throw;
    }
    for (std::size_t i = 0; i < topics.size(); ++i)
        if (job.Topics.Includes(*topics[i])) {
            report.FilesWritten.push_back(paths[i].string());
            files.push_back(paths[i].string());
        }
    return files;
}

void SaveHtmlFile(const fs::path& path, const TStringList& lines, TBuildReport& report, bool sync,
                  bool privateFolder) {
    WriteHtmlBytes(path, JoinedFileBytes(lines), sync, privateFolder);
    report.FilesWritten.push_back(path.string());
}

void NoteHtmlTopics(const TBuildSelection& topics, TBuildReport& report) {
    report.IncludedTopics = topics.Numbers();
    for (const TBrindlewovenTopic* topic : topics.Topics())
        if (topic->HtmlTopicID() != topic->TopicID)
            report.AutomaticIDs.push_back(topic->Number);
}

} // namespace helpproject
