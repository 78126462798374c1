/*
 * Puts finished CSV bytes into the downloads folder, asks the system to open the file and returns
 * its path.
 */
#include "modulos/almacen/services/guardar_csv_io.h"

#include "core/platform/archivo_temporal_helper_io.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/resultado.h"

#include <QDir>
#include <QSaveFile>
#include <stdexcept>

namespace nuvra {

QCoro::Task<QString> guardarCsvReporte(QByteArray bytes, QString nombre) {
    const QString carpeta = CarpetasApp::descargas();
    if (carpeta.isEmpty() || !QDir().mkpath(carpeta)) throw std::runtime_error("No hay carpeta de descargas");
    const QString ruta = QDir::toNativeSeparators(carpeta + u'/' + nombreArchivoSeguro(nombre));
    // QSaveFile writes to a temporary file and replaces the target on commit(), so an earlier
    // report with this name survives if opening, writing or committing fails.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error(
            QStringLiteral("No se pudo escribir %1: %2").arg(ruta, f.errorString()).toStdString());
    auto apertura = abrirArchivoGuardado(ruta, QStringLiteral("text/csv"));
    // intentar turns a failed opening into a value, so the path is still returned once the file is
    // written.
    const auto abierto = co_await intentar(apertura);
    ignorarFallo(abierto, "un abridor que no contesta: el archivo ya quedó guardado y la ruta lo dice");
    co_return ruta;
}

} // namespace nuvra
