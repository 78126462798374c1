#pragma once

#include "marco/operacion_guardada_offline.h"
#include "marco/http/interceptor_http.h"
#include "marco/json/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El último eslabón de cada cliente del servidor. Sin conexión (o cuando una escritura
// falla por falta de red) guarda la escritura en el outbox como petición "http" y termina
// la petición con un ErrorHttp que lleva un OperacionGuardadaOffline; de cada GET legible
// que contesta bien guarda una copia, con la que contesta cuando no hay red.
//
// Deja en paz las rutas con camino offline propio, las que nunca deben diferirse y las
// que llevan credenciales o secretos, y toda petición marcada con "nuvra.sinColaOffline"
// (ZonaSinColaHttp) o "nuvra.replayOffline". Una escritura con clave de idempotencia que
// guardaría sin red queda anotada en el diario de escrituras mientras espera respuesta.
class InterceptorOfflineGenerico : public InterceptorHttp {
public:
    static QString banderaReplay() { return QStringLiteral("nuvra.replayOffline"); }
    static QString banderaDescripcion() { return QStringLiteral("nuvra.descripcionOffline"); }
    // Una lectura que solo vale del servidor: sin red falla en lugar de contestarse con la
    // copia guardada (que puede ser de antes de un cambio), y al llegar sí deja su copia.
    static QString banderaLecturaFresca() { return QStringLiteral("nuvra.lecturaFresca"); }
    static QString cabeceraCopia() { return QStringLiteral("x-nuvra-offline-cache"); }
    // Tope del JSON de una copia, en caracteres.
    static constexpr qsizetype maximoCopia = 2097152;

    QCoro::Task<DecisionHttp> alPedir(PeticionHttp& peticion) override;
    QCoro::Task<DecisionHttp> alResponder(const PeticionHttp& peticion, RespuestaHttp& respuesta) override;
    QCoro::Task<DecisionHttp> alFallar(ErrorHttp& error) override;

private:
    QCoro::Task<DecisionHttp> alFallarSinNota_(ErrorHttp& error);
};

// ¿Puede esta escritura quedar en la cola?
bool escrituraEncolable(const QString& metodo, const QString& ruta, const CuerpoHttp& data);
// La ruta no es excluida ni una lectura con camino offline propio.
bool lecturaCacheable(const QString& ruta);
// Usuario | empresa | ruta ? parámetros ordenados por nombre.
QString claveCacheHttp(const QString& idEmpresa, std::optional<qint64> idUsuario, const Json& query,
                       const QString& ruta);
// La ruta de la petición relativa a la dirección base, con "/" al frente y sin consulta.
QString rutaRelativaApi(const PeticionHttp& peticion);
// "Clientes · Cambio (ocultar)".
QString describirRequestOffline(const QString& metodo, const QString& ruta);

// La base local está registrada y abierta y hay outbox.
bool colaOfflineDisponible();
// Encola el correo del documento de una venta hecha sin red, para cuando suba; devuelve
// (no lanza) el aviso para la pantalla. Sin cola disponible lanza ErrorEstadoOffline.
QCoro::Task<OperacionGuardadaOffline> encolarCorreoVentaPendiente(QString pdfVenta, QString localId);
// Borra las copias de más de 45 días y deja las 4000 más nuevas. Nunca falla.
void purgarCacheHttpOffline();

} // namespace nuvra
