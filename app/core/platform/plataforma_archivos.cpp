/*
 * Carries out file requests on the desktop with Qt dialogs, a popup menu and QDesktopServices. The
 * dialog methods build a QFileDialog and hand it to esperarDialogo, which owns its release and
 * returns an empty list on cancel. Saved bytes go through escribirConGuardado, which throws on
 * failure, so callers can tell an error from a cancellation. The active implementation sits in one
 * process-wide pointer that reemplazar can swap.
 */
#include "core/platform/plataforma_archivos.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

namespace nuvra {

namespace {

std::shared_ptr<PlataformaArchivos>& instancia() {
    static std::shared_ptr<PlataformaArchivos> p = std::make_shared<PlataformaArchivosEscritorio>();
    return p;
}

// Gives dialogs a parent: the active window, else the first visible top-level one, else null,
// which leaves the dialog without a parent.
QWidget* ventanaActiva() {
    if (auto* w = QApplication::activeWindow()) return w;
    const auto tops = QApplication::topLevelWidgets();
    for (auto* w : tops)
        if (w->isVisible() && w->isWindow()) return w;
    return nullptr;
}

// Builds the dialog filter: {"pdf", "xml"} becomes "Archivos (*.pdf *.xml)". An empty list gives
// an empty string, which sets no restriction.
QString filtroDe(const QStringList& extensiones) {
    if (extensiones.isEmpty()) return {};
    QStringList patrones;
    for (const auto& e : extensiones)
        patrones << QStringLiteral("*.") + e;
    return QStringLiteral("Archivos (") + patrones.join(u' ') + u')';
}

// Abre el diálogo sin bloquear y espera su cierre; devuelve las rutas aceptadas.
QCoro::Task<QStringList> esperarDialogo(QFileDialog* dialogo) {
    // a mano: el diálogo es de quien lo abrió y puede borrarse mientras se espera su cierre.
    QPointer<QFileDialog> d(dialogo);
    // The dialog must outlive its closing, because selectedFiles() is read afterwards; deleteLater
    // then releases it.
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    dialogo->open();
    const int r = co_await qCoro(dialogo, &QFileDialog::finished);
    QStringList rutas;
    if (d && r == QDialog::Accepted) rutas = d->selectedFiles();
    if (d) d->deleteLater();
    co_return rutas;
}

void escribirConGuardado(const QString& ruta, const QByteArray& bytes) {
    QSaveFile f(ruta);
    // QSaveFile writes to a temporary file and only commit() puts it in place, so a failed or
    // short write leaves an existing file at that path as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("No se pudo escribir %1: %2").arg(ruta, f.errorString()).toStdString());
}

} // namespace

PlataformaArchivos& PlataformaArchivos::actual() {
    return *instancia();
}

void PlataformaArchivos::reemplazar(std::shared_ptr<PlataformaArchivos> plataforma) {
    // Null is turned into a new desktop instance, so the pointer is never empty and actual() can
    // dereference it. Do not keep the reference from actual() across this call, which may destroy
    // the object.
    instancia() = plataforma ? std::move(plataforma) : std::make_shared<PlataformaArchivosEscritorio>();
}

// The text and subject are ignored here; an empty list ends at once without showing a menu.
QCoro::Task<> PlataformaArchivosEscritorio::compartir(QList<ArchivoCompartir> archivos, QString, QString) {
    if (archivos.isEmpty()) co_return;
    auto* menu = new QMenu(ventanaActiva());
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<QMenu> m(menu);
    // 0 means the menu was closed without choosing, 1 save copies, 2 show the folder. The lambdas
    // write to it by reference, which works because it lives in the coroutine frame across the
    // waits.
    int eleccion = 0;
    QObject::connect(menu->addAction(archivos.size() == 1 ? QStringLiteral(u"Guardar una copia…")
                                                          : QStringLiteral(u"Guardar copias…")),
                     &QAction::triggered, menu, [&eleccion] { eleccion = 1; });
    QObject::connect(menu->addAction(QStringLiteral("Mostrar en la carpeta")), &QAction::triggered, menu,
                     [&eleccion] { eleccion = 2; });
    menu->popup(QCursor::pos());
    co_await qCoro(menu, &QMenu::aboutToHide);
    // La acción elegida se dispara justo después de ocultarse el menú.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (m) m->deleteLater();
    if (eleccion == 2) {
        // Opens only the folder of the first file, even when several are shared.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(archivos.first().ruta).absolutePath()));
        co_return;
    }
    if (eleccion != 1) co_return;
    // A single file gets a save dialog where its name can be changed; several get a folder dialog
    // and keep their own names.
    if (archivos.size() == 1) {
        const QFileInfo info(archivos.first().ruta);
        auto* d = new QFileDialog(ventanaActiva(), QStringLiteral("Guardar"), QDir::homePath() + u'/' + info.fileName());
        d->setAcceptMode(QFileDialog::AcceptSave);
        const QStringList rutas = co_await esperarDialogo(d);
        if (rutas.isEmpty()) co_return;
        QFile origen(info.filePath());
        if (!origen.open(QIODevice::ReadOnly)) throw std::runtime_error("No se pudo leer el archivo a compartir");
        escribirConGuardado(rutas.first(), origen.readAll());
        co_return;
    }
    auto* d = new QFileDialog(ventanaActiva(), QStringLiteral("Guardar en"), QDir::homePath());
    d->setFileMode(QFileDialog::Directory);
    d->setOption(QFileDialog::ShowDirsOnly);
    const QStringList rutas = co_await esperarDialogo(d);
    if (rutas.isEmpty()) co_return;
    // The first file that cannot be read or written stops the loop with an exception; copies
    // already made stay in the folder.
    for (const auto& a : archivos) {
        QFile origen(a.ruta);
        if (!origen.open(QIODevice::ReadOnly)) throw std::runtime_error("No se pudo leer el archivo a compartir");
        escribirConGuardado(rutas.first() + u'/' + QFileInfo(a.ruta).fileName(), origen.readAll());
    }
}

QCoro::Task<ResultadoAbrirArchivo> PlataformaArchivosEscritorio::abrirArchivo(QString ruta, QString) {
    // Checked first so that a missing file gets its own result; after this, a refusal by openUrl
    // is reported as sinAplicacion.
    if (!QFileInfo::exists(ruta))
        co_return ResultadoAbrirArchivo{ResultadoAbrirArchivo::Tipo::archivoNoEncontrado,
                                        QStringLiteral("the file does not exist")};
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(ruta)))
        co_return ResultadoAbrirArchivo{ResultadoAbrirArchivo::Tipo::hecho, QStringLiteral("done")};
    co_return ResultadoAbrirArchivo{ResultadoAbrirArchivo::Tipo::sinAplicacion,
                                    QStringLiteral("No APP found to open this file")};
}

bool PlataformaArchivosEscritorio::abrirUrl(const QUrl& url) {
    return url.isValid() && QDesktopServices::openUrl(url);
}

QCoro::Task<QStringList> PlataformaArchivosEscritorio::elegirArchivos(QStringList extensiones, bool varios) {
    auto* d = new QFileDialog(ventanaActiva(), varios ? QStringLiteral("Elegir archivos") : QStringLiteral("Elegir archivo"),
                              QDir::homePath(), filtroDe(extensiones));
    // ExistingFile and ExistingFiles accept only files that already exist; the single mode returns
    // at most one path in the same list type.
    d->setFileMode(varios ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    co_return co_await esperarDialogo(d);
}

QCoro::Task<std::optional<QString>> PlataformaArchivosEscritorio::guardarArchivo(QString titulo, QString nombrePropuesto,
                                                                               QStringList extensiones,
                                                                               QByteArray bytes) {
    auto* d = new QFileDialog(ventanaActiva(), titulo, QDir::homePath() + u'/' + nombrePropuesto, filtroDe(extensiones));
    d->setAcceptMode(QFileDialog::AcceptSave);
    const QStringList rutas = co_await esperarDialogo(d);
    if (rutas.isEmpty()) co_return std::nullopt;
    // Runs only after a path is accepted. A write failure throws, so an empty optional means the
    // user cancelled, and a returned path means the bytes were committed there.
    escribirConGuardado(rutas.first(), bytes);
    co_return rutas.first();
}

} // namespace nuvra
