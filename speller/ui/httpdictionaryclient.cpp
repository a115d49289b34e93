#include "speller/ui/httpdictionaryclient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "components/messengerseam.h"
#include "components/ui/ansiqt.h"
#include "components/ui/networkproxy.h"
#include "platform/codepage.h"
#include "speller/contentdecoder.h"

namespace speller::ui {

namespace {

// The body of a reply is limited: a catalogue is a few kilobytes, the
// largest dictionaries a few megabytes.
constexpr qint64 kMaxCatalogueBytes = 1 << 20;
constexpr qint64 kMaxDictionaryBytes = qint64(256) << 20;
// What a reply may hold that was received and not yet read: the network
// waits for the program to take it, so that an answer larger than the
// program can write away is never held whole in memory.
constexpr qint64 kReadBufferBytes = qint64(1) << 20;

QString StatusError(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return {};
    const int code = status.toInt();
    if (code >= 200 && code < 300)
        return {};
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    return QString("The server answered %1 %2.").arg(code).arg(reason).trimmed();
}

QString TooLargeText(qint64 maxBytes) {
    return maxBytes >= (qint64(1) << 20)
               ? QString("The file is larger than a dictionary can be (%1 MB).").arg(maxBytes >> 20)
               : QString("The file is larger than a dictionary can be (%1 bytes).").arg(maxBytes);
}

// What a reply brings, decoded as its Content-Encoding says and held to a
// cap as it arrives, handed to a sink piece by piece. The reply is ended
// at the first piece past the cap, a damaged stream or a sink that fails.
class TBodyReader {
public:
    using TSink = std::function<bool(std::string_view piece)>;
    TBodyReader(qint64 maxBytes, TSink sink) : maxBytes_(maxBytes), sink_(std::move(sink)) {}

    void Read(QNetworkReply* reply) {
        const QByteArray data = reply->readAll();
        if (data.isEmpty() || stopped_)
            return;
        raw_ += data.size();
        try {
            if (!decoder_)
                decoder_ = std::make_unique<TContentDecoder>(
                    reply->rawHeader("Content-Encoding").toStdString());
            const bool goOn = decoder_->Feed(
                std::string_view(data.constData(), static_cast<std::size_t>(data.size())),
                [&](std::string_view piece) {
                    if (decoded_ + static_cast<qint64>(piece.size()) > maxBytes_) {
                        tooLarge_ = true;
                        return false;
                    }
                    decoded_ += static_cast<qint64>(piece.size());
                    return sink_(piece);
                });
            if (goOn)
                return;
        } catch (const std::runtime_error& error) {
            error_ = QString::fromStdString(error.what());
        }
        stopped_ = true;
        reply->abort();
    }
    // At the end of an answer that came whole: a compressed stream cut off
    // before its end is damaged.
    void Finish() {
        if (stopped_ || !decoder_)
            return;
        try {
            decoder_->Finish();
        } catch (const std::runtime_error& error) {
            error_ = QString::fromStdString(error.what());
        }
    }
    bool TooLarge() const { return tooLarge_; }
    // Why the answer could not be read (its encoding), empty when it could.
    const QString& Error() const { return error_; }
    // Bytes as they came over the wire.
    qint64 Raw() const { return raw_; }

private:
    qint64 maxBytes_;
    TSink sink_;
    std::unique_ptr<TContentDecoder> decoder_;
    qint64 raw_ = 0;
    qint64 decoded_ = 0;
    bool tooLarge_ = false;
    bool stopped_ = false;
    QString error_;
};

} // namespace

THttpDictionaryClient::THttpDictionaryClient(QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)),
      maxFileBytes_(kMaxDictionaryBytes) {
    // The proxy settings say which proxy; none is used until they are applied.
    manager_->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

THttpDictionaryClient::~THttpDictionaryClient() = default;

void THttpDictionaryClient::ApplyProxy(const components::TProxySettings& settings) {
    components::ui::ApplyTo(settings, *manager_);
}

QNetworkRequest THttpDictionaryClient::MakeRequest(const QString& path) const {
    QString base = server_;
    while (base.endsWith('/'))
        base.chop(1);
    QNetworkRequest request(QUrl(base + path, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kSpellGetUserAgent));
    request.setRawHeader(
        "Accept", QByteArray(kSpellGetAccept.data(), static_cast<int>(kSpellGetAccept.size())));
    // Set here, it keeps the network from inflating compressed answers on
    // its own: it would inflate a whole answer at once and not say why it
    // failed. TBodyReader inflates them as they are read.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    return request;
}

void THttpDictionaryClient::Cancel() {
    cancelled_ = true;
    if (current_)
        current_->abort();
}

void THttpDictionaryClient::ThrowIfCancelled() const {
    if (cancelled_)
        throw components::EAbort("");
}

QString THttpDictionaryClient::Wait(QNetworkReply* reply, std::int64_t maxBytes,
                                    const std::function<void(QNetworkReply*)>& onData,
                                    bool* tooSlow) {
    QEventLoop loop;
    std::int64_t received = 0;
    TTransferWatch watch(limits_, maxBytes);
    QElapsedTimer clock;
    clock.start();
    QString ended;
    // Counted as it is read: the progress signal is held back while data
    // comes quickly, and may never come for what arrived in one burst.
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        received += reply->bytesAvailable();
        onData(reply);
    });
    // The bar starts empty, and takes the size once the server announced one.
    if (OnWorkBegin)
        OnWorkBegin(-1);
    connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        watch.SetAnnounced(length.isValid() ? length.toLongLong() : -1);
        if (length.isValid() && OnWorkBegin)
            OnWorkBegin(length.toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 done, qint64) {
        if (OnWork)
            OnWork(done);
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    reply->setReadBufferSize(kReadBufferBytes);
    // The watch, not a timeout that every byte restarts, decides when the
    // server is too slow.
    QTimer tick;
    tick.setInterval(static_cast<int>(watch.TickMs()));
    connect(&tick, &QTimer::timeout, &loop, [&] {
        if (reply->isFinished() || !ended.isEmpty())
            return;
        const std::string why = watch.Check(clock.elapsed(), received);
        if (!why.empty()) {
            ended = QString::fromStdString(why);
            reply->abort();
        }
    });
    current_ = reply;
    if (!reply->isFinished() && !cancelled_) {
        tick.start();
        loop.exec();
    }
    current_ = nullptr;
    if (cancelled_ && !reply->isFinished())
        reply->abort();
    if (reply->isOpen())
        onData(reply);
    if (OnWorkEnd)
        OnWorkEnd();
    if (tooSlow)
        *tooSlow = !ended.isEmpty();
    if (!ended.isEmpty())
        return ended;
    const QString status = StatusError(reply);
    if (!status.isEmpty())
        return status;
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    return {};
}

std::string THttpDictionaryClient::RequestCatalogue() {
    ThrowIfCancelled();
    QNetworkReply* reply = manager_->get(MakeRequest(QString::fromLatin1(kCatalogueRequest)));
    std::string body;
    TBodyReader reader(kMaxCatalogueBytes, [&](std::string_view piece) {
        body += piece;
        return true;
    });
    QString error = Wait(reply, kMaxCatalogueBytes, [&](QNetworkReply* r) { reader.Read(r); });
    reply->deleteLater();
    ThrowIfCancelled();
    if (reader.TooLarge())
        throw std::runtime_error("The server's answer is too long for a list of dictionaries.");
    if (error.isEmpty())
        reader.Finish();
    if (!reader.Error().isEmpty())
        error = reader.Error();
    if (!error.isEmpty())
        throw std::runtime_error(components::ui::FromQString(error));
    return body;
}

void THttpDictionaryClient::Fetch(const std::string& fileName,
                                  const std::filesystem::path& target) {
    ThrowIfCancelled();
    if (!IsPlainFileName(fileName))
        throw std::runtime_error("The name is not a plain file name.");
    QSaveFile file(QString::fromStdString(target.string()));
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(components::ui::FromQString(file.errorString()));
    const QString path = QString::fromLatin1(kDictionaryFileFolder) +
                         QString::fromUtf8(QUrl::toPercentEncoding(
                             QString::fromStdString(platform::Cp1252ToUtf8(fileName))));
    QNetworkReply* reply = manager_->get(MakeRequest(path));
    bool writeFailed = false;
    bool tooSlow = false;
    TBodyReader reader(maxFileBytes_, [&](std::string_view piece) {
        const auto size = static_cast<qint64>(piece.size());
        writeFailed = file.write(piece.data(), size) != size;
        return !writeFailed;
    });
    QString error = Wait(
        reply, maxFileBytes_, [&](QNetworkReply* r) { reader.Read(r); }, &tooSlow);
    const bool statusOk = StatusError(reply).isEmpty();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    reply->deleteLater();
    if (cancelled_) {
        file.cancelWriting();
        ThrowIfCancelled();
    }
    if (writeFailed)
        error = file.errorString();
    else if (reader.TooLarge())
        error = TooLargeText(maxFileBytes_);
    else if (!reader.Error().isEmpty())
        error = reader.Error();
    else if (statusOk && !tooSlow && length.isValid() && length.toLongLong() != reader.Raw())
        error = QString("The transfer broke off after %1 of %2 bytes.")
                    .arg(reader.Raw())
                    .arg(length.toLongLong());
    if (error.isEmpty()) {
        reader.Finish();
        error = reader.Error();
    }
    if (!error.isEmpty()) {
        file.cancelWriting();
        throw std::runtime_error(components::ui::FromQString(error));
    }
    if (!file.commit())
        throw std::runtime_error(components::ui::FromQString(file.errorString()));
}

} // namespace speller::ui
