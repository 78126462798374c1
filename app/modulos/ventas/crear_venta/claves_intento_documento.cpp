#include "modulos/ventas/crear_venta/claves_intento_documento.h"

#include "core/network/claves_en_duda.h"
#include "core/offline/operacion_guardada_offline.h"

namespace nuvra {

ResultadoIntentoDocumento clasificarIntentoDocumento(std::exception_ptr fallo) {
    if (!fallo) return ResultadoIntentoDocumento::guardado;
    if (desenlaceIncierto(fallo)) return ResultadoIntentoDocumento::incierto;
    try {
        std::rethrow_exception(fallo);
    } catch (const OperacionGuardadaOffline&) {
        return ResultadoIntentoDocumento::guardado;
    } catch (...) {
    }
    return ResultadoIntentoDocumento::contestado;
}

void ClavesIntentoDocumento::empezar(const QString& firma) {
    if (firma_ && *firma_ == firma) return;
    olvidar();
    firma_ = firma;
}

ClavesIntentoDocumento::Alta ClavesIntentoDocumento::alta(const FabricaClave& nuevaClave,
                                                          const std::function<QString()>& nuevoUuid) {
    if (!alta_) alta_ = Alta{nuevaClave(), nuevoUuid()};
    return *alta_;
}

QString ClavesIntentoDocumento::confirmar(qint64 idCotizacion, const FabricaClave& nuevaClave) {
    const auto it = confirmaciones_.constFind(idCotizacion);
    if (it != confirmaciones_.cend()) return *it;
    const QString clave = nuevaClave();
    confirmaciones_.insert(idCotizacion, clave);
    return clave;
}

void ClavesIntentoDocumento::concluir(ResultadoIntentoDocumento resultado) {
    if (resultado != ResultadoIntentoDocumento::incierto) olvidar();
}

void ClavesIntentoDocumento::olvidar() {
    firma_.reset();
    alta_.reset();
    confirmaciones_.clear();
}

} // namespace nuvra
