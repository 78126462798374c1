/*
 * Writes bytes to the temporary folder under a cleaned name and then shares or opens the resulting
 * file. The coroutines all write through escribirBytesTemp, which throws if the folder or the file
 * cannot be made, so nothing is shared or opened after a failed write. Names are not made unique:
 * two calls with the same name use the same path, and the later content replaces the earlier.
 */
#include "core/platform/archivo_temporal_helper_io.h"

#include "core/pdf/log_factura_pdf.h"
#include "core/platform/pdf_previo_whatsapp.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "marco/limite_tiempo.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/plataforma/escritura_entera.h"

#include <QDir>
#include <QRegularExpression>
#include <stdexcept>

namespace nuvra {

QString nombreArchivoSeguro(const QString& nombre, const QString& extension) {
    QString n = nombre;
    // Backslashes become slashes before the cut, so folders in either style are dropped:
    // "a\b/c.pdf" leaves "c.pdf".
    n.replace(u'\\', u'/');
    n = n.section(u'/', -1);
    // Control characters and those Windows forbids in file names. Slashes need no entry because
    // the cut above has already removed them.
    static const QRegularExpression prohibidos(QStringLiteral("[\\x00-\\x1f<>:\"|?*\\x7f]"));
    n.remove(prohibidos);
    n = n.trimmed();
    // Sin puntos ni blancos al principio (nada de ".." ni archivos ocultos) ni al final.
    while (!n.isEmpty() && (n.front() == u'.' || n.front().isSpace()))
        n.remove(0, 1);
    // Windows does not keep dots or blanks at the end of a name, so the file would end up under
    // another one.
    while (!n.isEmpty() && (n.back() == u'.' || n.back().isSpace()))
        n.chop(1);
    const QString ext = extension.trimmed();
    // The comparison ignores case: with "pdf", "Nota.PDF" stays as it is and "nota" becomes
    // "nota.pdf".
    if (!ext.isEmpty() && !n.endsWith(u'.' + ext, Qt::CaseInsensitive)) n += u'.' + ext;
    // An empty name has just become ".pdf" if an extension was given, hence the test for a leading
    // dot. The result is "archivo.pdf", or plain "archivo" without an extension.
    if (n.isEmpty() || n.startsWith(u'.')) n = QStringLiteral("archivo") + (ext.isEmpty() ? QString() : u'.' + ext);
    // Cut from the left so the extension survives: a name of 200 characters loses its first 20.
    if (n.size() > 180) n = n.right(180);
    return n;
}

QString escribirBytesTemp(const QByteArray& bytes, const QString& nombre, const QString& extension) {
    const QString seguro = nombreArchivoSeguro(nombre, extension);
    logFacturaPdf(QStringLiteral("Carpeta temporal pedida para ") + seguro);
    const QString carpeta = CarpetasApp::temporal();
    logFacturaPdf(QStringLiteral("Carpeta temporal: ") + carpeta);
    if (carpeta.isEmpty() || !QDir().mkpath(carpeta)) throw std::runtime_error("No hay carpeta temporal");
    const QString ruta = carpeta + u'/' + seguro;
    // A value comes back only when the write failed, and it carries the cause for the message.
    if (const auto fallo = reemplazarArchivoEntero(ruta, bytes))
        throw std::runtime_error(
            QStringLiteral("No se pudo escribir %1: %2").arg(ruta, fallo->causa).toStdString());
    logFacturaPdf(QStringLiteral("Archivo temporal escrito: %1 (%2 bytes)").arg(ruta).arg(bytes.size()));
    return ruta;
}

QCoro::Task<> compartirBytesComoArchivo(QByteArray bytes, QString mime, QString nombreArchivo, QString textoShare) {
    const QString ruta = escribirBytesTemp(bytes, nombreArchivo);
    logFacturaPdf(QStringLiteral("Compartiendo ") + mime + u' ' + ruta);
    QList<ArchivoCompartir> archivos;
    archivos.append(ArchivoCompartir{ruta, mime});
    auto tarea = PlataformaArchivos::actual().compartir(archivos, textoShare, QString());
    co_await std::move(tarea);
    logFacturaPdf(QStringLiteral("Hoja de compartir cerrada"));
}

QCoro::Task<> compartirTextoComoArchivo(QString texto, QString nombreArchivo, QString textoShare) {
    const QString ruta = escribirBytesTemp(texto.toUtf8(), nombreArchivo);
    // Counts UTF-16 units and not bytes written: "ñ" is one here but takes two bytes in the file.
    logFacturaPdf(QStringLiteral("Compartiendo texto %1 (%2 caracteres)").arg(nombreArchivo).arg(texto.size()));
    QList<ArchivoCompartir> archivos;
    archivos.append(ArchivoCompartir{ruta, QString()});
    auto tarea = PlataformaArchivos::actual().compartir(archivos, textoShare, QString());
    co_await std::move(tarea);
    logFacturaPdf(QStringLiteral("Hoja de compartir cerrada"));
}

QCoro::Task<> compartirPdfDesdeBytes(QByteArray bytes, QString nombreArchivo) {
    // Cleaned here and not only on writing, because the preview's name is built from this one.
    const QString nombrePdf = nombreArchivoSeguro(nombreArchivo, QStringLiteral("pdf"));
    const QString rutaPdf = escribirBytesTemp(bytes, nombrePdf);
    QList<ArchivoCompartir> archivos;
    auto tarea = jpegPrimeraPaginaParaWhatsApp(QByteArray(bytes));
    const std::optional<QByteArray> previo = co_await std::move(tarea);
    // The preview is optional. Without it the PDF is shared alone; with it the image goes first in
    // the list.
    if (previo && !previo->isEmpty()) {
        QString base = nombrePdf;
        // Removes the four characters of ".pdf", so "nota.pdf" gives "previo_nota.jpg" and not a
        // name with two extensions.
        if (base.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) base.chop(4);
        const QString rutaJpg = escribirBytesTemp(*previo, QStringLiteral("previo_") + base + QStringLiteral(".jpg"));
        archivos.append({rutaJpg, QStringLiteral("image/jpeg")});
    }
    // Added after the image, so this order is the one the share call receives.
    archivos.append({rutaPdf, QStringLiteral("application/pdf")});
    logFacturaPdf(QStringLiteral("Compartiendo PDF %1 (%2 archivos)").arg(rutaPdf).arg(archivos.size()));
    auto tarea2 = PlataformaArchivos::actual().compartir(archivos, QString(), QString());
    co_await std::move(tarea2);
    logFacturaPdf(QStringLiteral("Hoja de compartir cerrada"));
}

QCoro::Task<> abrirPdfDesdeBytes(QByteArray bytes, QString nombreArchivo) {
    const QString ruta = escribirBytesTemp(bytes, nombreArchivo, QStringLiteral("pdf"));
    logFacturaPdf(QStringLiteral("Abriendo PDF %1 (%2 bytes)").arg(ruta).arg(bytes.size()));
    auto apertura = abrirArchivoGuardado(ruta, QStringLiteral("application/pdf"));
    // A false result is only logged; the caller gets no sign that the file was not opened.
    const bool abierto = co_await std::move(apertura);
    logFacturaPdf(QStringLiteral("Resultado de abrir: ") +
                  (abierto ? QStringLiteral("abierto") : QStringLiteral("sin visor")));
}

} // namespace nuvra
