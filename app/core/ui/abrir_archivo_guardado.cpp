/*
 * Hands a file to the system's opener and, when that doesn't work, tells the user where it is and
 * offers to save a copy elsewhere. abrirArchivoGuardado waits at most twelve seconds for the
 * handover: a timeout is rethrown to the caller, while another failure launches
 * avisarArchivoNoAbierto as a separate task. That notice reads the file from disk after the user
 * answers, so the file must still be there by then.
 */
#include "core/ui/abrir_archivo_guardado.h"

#include "core/platform/abrir_pdf_visor_nativo.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"
#include "marco/limite_tiempo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace nuvra {

namespace {

// One sign is enough: with an empty mime, "INFORME.PDF" still counts as a PDF through its
// extension.
bool esPdf(const QString& ruta, const QString& mime) {
    return mime == u"application/pdf" || ruta.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

// The strings come by value so the coroutine keeps its own copies while it is suspended.
QCoro::Task<ResultadoAbrirArchivo> entregarAlSistema(QString ruta, QString mime) {
    if (esPdf(ruta, mime)) {
        auto apertura = abrirPdfEnVisorNativo(ruta);
        co_return co_await std::move(apertura);
    }
    auto apertura = PlataformaArchivos::actual().abrirArchivo(ruta, mime);
    co_return co_await std::move(apertura);
}

QCoro::Task<> avisarEnLaVueltaSiguiente(QString ruta) {
    // Even a zero wait goes back through the event loop, which gives abrirArchivoGuardado the
    // chance to finish before the dialog appears.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    auto aviso = avisarArchivoNoAbierto(ruta);
    co_await std::move(aviso);
}

} // namespace

QCoro::Task<bool> abrirArchivoGuardado(QString ruta, QString mime) {
    const auto apertura =
        co_await intentar(conLimite(entregarAlSistema(ruta, mime), std::chrono::seconds(12)));
    // a mano: el abridor que no contesta a tiempo es de quien llama (así lo promete esta función).
    if (apertura.falloDe<ErrorTiempoAgotado>()) std::rethrow_exception(apertura.fallo());
    // Otra falla es la copia para el visor que no se pudo hacer: el archivo sigue donde se escribió.
    const bool abierto = apertura && apertura->exito();
    // Launched and not awaited: the caller gets false without waiting for the user's answer.
    if (!abierto) lanzar(avisarEnLaVueltaSiguiente(ruta), QStringLiteral("Archivo"));
    co_return abierto;
}

QCoro::Task<> avisarArchivoNoAbierto(QString ruta) {
    const QFileInfo info(ruta);
    // No mime reaches this point, so the extension alone picks the wording.
    const bool pdf = esPdf(ruta, {});
    const QString que = pdf ? QStringLiteral("el PDF") : QStringLiteral("el archivo");
    ConfirmacionDialogo::Opciones opciones;
    opciones.textoCancelar = QStringLiteral("Ahora no");
    auto pregunta = ConfirmacionDialogo::mostrar(
        QStringLiteral(u"Este equipo no tiene con qué abrir %1. Quedó guardado en:\n%2\n\nGuárdalo donde "
                       u"elijas para abrirlo o enviarlo después.")
            .arg(que, QDir::toNativeSeparators(info.absoluteFilePath())),
        QStringLiteral(u"Guardar como…"),
        pdf ? QStringLiteral("No se pudo abrir el PDF") : QStringLiteral("No se pudo abrir el archivo"),
        opciones);
    if (!co_await std::move(pregunta)) co_return;
    QByteArray bytes;
    {
        // Leído y cerrado antes del diálogo: mientras sigue abierto, Windows no deja
        // reemplazarlo (ni generarlo otra vez, ni guardarlo encima).
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) {
            AppSnackbar::banner(pdf ? QStringLiteral("PDF") : QStringLiteral("Archivo"),
                                QStringLiteral("No se pudo leer el archivo generado"));
            co_return;
        }
        bytes = f.readAll();
    }
    // "Reporte.PDF" gives a list with "pdf"; a name with no extension gives an empty list.
    const QString sufijo = info.suffix().toLower();
    auto guardado = PlataformaArchivos::actual().guardarArchivo(
        pdf ? QStringLiteral("Guardar PDF") : QStringLiteral("Guardar archivo"), info.fileName(),
        sufijo.isEmpty() ? QStringList{} : QStringList{sufijo}, std::move(bytes));
    // An empty result means no destination came back, and the task ends with no message.
    const std::optional<QString> destino = co_await std::move(guardado);
    if (destino)
        AppSnackbar::exito(
            (pdf ? QStringLiteral("PDF guardado en ") : QStringLiteral("Archivo guardado en ")) +
            QDir::toNativeSeparators(*destino));
}

} // namespace nuvra
