/*
 * Opens a PDF in the system viewer through a fresh copy, so the viewer never holds the original.
 * Old copies are cleared first, then a folder named after the clock's microseconds is created, the
 * file is copied into it and the copy is handed to the platform.
 */
#include "core/platform/abrir_pdf_visor_nativo.h"

#include "core/platform/archivo_temporal_helper_io.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/reloj.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace nuvra {

namespace {

void limpiarCopiasViejas(const QString& carpetaVisor) {
    QDir dir(carpetaVisor);
    // Before the first PDF is opened the folder does not exist yet, which is not an error.
    if (!dir.exists()) return;
    // Qt would list an unreadable folder as empty, so the case is checked apart and reported.
    if (!dir.isReadable()) throw std::runtime_error("No se pudo leer la carpeta del visor");
    const QDateTime ahoraMismo = ahora();
    const auto entradas =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo& e : entradas) {
        // An entry exactly one hour old stays, and so does one dated in the future, whose
        // difference is negative.
        if (e.lastModified().msecsTo(ahoraMismo) <= 3600 * 1000) continue;
        // Un enlace se borra él mismo, nunca lo que señala.
        if (e.isSymLink() || !e.isDir()) QFile::remove(e.absoluteFilePath());
        else QDir(e.absoluteFilePath()).removeRecursively();
    }
}

} // namespace

QString rutaPdfVisorUnica(const QString& carpetaTemporal, qint64 microsegundos, const QString& nombreArchivo) {
    return carpetaTemporal + QStringLiteral("/visor_pdf/") + QString::number(microsegundos) + u'/' + nombreArchivo;
}

QCoro::Task<ResultadoAbrirArchivo> abrirPdfEnVisorNativo(QString ruta) {
    // Backslashes are turned first so both kinds of path work: "C:\x\a.pdf" gives "a.pdf". A path
    // ending in a slash gives an empty name and falls back to the fixed one.
    QString nombre = QString(ruta).replace(u'\\', u'/').section(u'/', -1);
    nombre = nombre.isEmpty() ? QStringLiteral("documento.pdf") : nombreArchivoSeguro(nombre);
    const QString temporal = CarpetasApp::temporal();
    limpiarCopiasViejas(temporal + QStringLiteral("/visor_pdf"));
    qint64 us = Reloj::actual().ahoraUs();
    QString copia = rutaPdfVisorUnica(temporal, us, nombre);
    // Dos aperturas en el mismo microsegundo (un reloj detenido) no comparten carpeta.
    while (QFileInfo::exists(QFileInfo(copia).absolutePath()))
        copia = rutaPdfVisorUnica(temporal, ++us, nombre);
    // mkpath also succeeds on a folder that already exists, so it cannot detect a clash; the loop
    // above does that.
    if (!QDir().mkpath(QFileInfo(copia).absolutePath()))
        throw std::runtime_error("No se pudo crear la carpeta del visor");
    if (!QFile::copy(ruta, copia)) throw std::runtime_error("No se pudo copiar el PDF para el visor");
    auto tarea = PlataformaArchivos::actual().abrirArchivo(copia, QStringLiteral("application/pdf"));
    co_return co_await std::move(tarea);
}

} // namespace nuvra
