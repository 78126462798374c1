#include "apoyo/archivos_falsos.h"

namespace nuvra::pruebas {

namespace {
// Corre una copia: `alEntregar` puede quitarse o cambiarse a sí mismo mientras corre, y lo que
// captura debe seguir vivo hasta que termine.
void entregar(const std::function<void()>& alEntregar) {
    if (!alEntregar) return;
    const auto copia = alEntregar;
    copia();
}
} // namespace

QCoro::Task<> PlataformaArchivosFalsa::compartir(QList<ArchivoCompartir> archivos, QString texto, QString) {
    entregar(alEntregar);
    for (const auto& a : archivos)
        compartidos << a.ruta;
    compartidos << texto;
    co_return;
}

QCoro::Task<ResultadoAbrirArchivo> PlataformaArchivosFalsa::abrirArchivo(QString ruta, QString) {
    entregar(alEntregar);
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
