#include "apoyo/archivos_falsos.h"

namespace nuvra::pruebas {

QCoro::Task<> PlataformaArchivosFalsa::compartir(QList<ArchivoCompartir> archivos, QString texto, QString) {
    if (alEntregar) alEntregar();
    for (const auto& a : archivos)
        compartidos << a.ruta;
    compartidos << texto;
    co_return;
}

QCoro::Task<ResultadoAbrirArchivo> PlataformaArchivosFalsa::abrirArchivo(QString ruta, QString) {
    if (alEntregar) alEntregar();
    abiertos << ruta;
    ResultadoAbrirArchivo r = respuesta;
    co_return r;
}

QCoro::Task<QStringList> PlataformaArchivosFalsa::elegirArchivos(QStringList extensiones, bool) {
    extensionesPedidas = extensiones;
    co_return QStringList(elegidos);
}

QCoro::Task<std::optional<QString>> PlataformaArchivosFalsa::guardarArchivo(QString titulo, QString nombre,
                                                                            QStringList extensiones, QByteArray bytes) {
    guardados.append({titulo, nombre, extensiones, bytes});
    co_return rutaAlGuardar;
}

} // namespace nuvra::pruebas
