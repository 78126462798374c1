#pragma once

#include "core/offline/falla_sync.h"
#include "core/offline/outbox_item.h"
#include "core/offline/servidor_sync.h"
#include "core/offline/zona_sin_cola_http.h"

#include <QHash>
#include <QString>
#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Lo que deja una fila de entidad que el servidor aceptó.
struct FilaRepetidaSync {
    // El servidor hizo el alta con el id de otro registro del equipo del mismo tipo: la fila
    // queda hecha, sin ligarse a ese id, y a la vista para revisarla con este motivo.
    std::optional<QString> motivoRevision;
};

// El registro local que el alta de una operación tipada liga al id que contesta el servidor.
struct AltaLocalSync {
    QString entidad;
    QString localId;
};

// Lo que un fallo de subida deja en su fila y en la pasada que la subía.
struct DecisionFallaSync {
    enum class Fila { hecho, reintentar, conflicto };
    Fila fila = Fila::reintentar;
    // ¿Gasta uno de los intentos de la fila? Los que se acaban la llevan a conflicto.
    bool cuentaIntento = true;
    // Las filas que siguen fallarían igual (sin red, la sesión o la versión rechazadas): la
    // corrida termina sus pasadas con lo que falta intacto.
    bool detener = false;
    // El texto que queda en la fila; vacío, el del fallo.
    QString mensaje;
    // ¿La corrida termina en error por ella? Lo que queda a la vista del usuario para que él
    // decida (sin permiso) no es un error de la corrida.
    bool errorDeCorrida = true;

    qint64 intentosTras(qint64 intentos) const { return cuentaIntento ? intentos + 1 : intentos; }
};

// Dónde cayó el fallo: en la fila misma (su repetición, su petición o su resultado en el lote)
// o en el envío del lote de operaciones tipadas que la llevaba.
enum class AlcanceFallaSync { fila, lote };

// La regla común de las tres pasadas. Un fallo del envío de un lote detiene la pasada y
// cuenta el intento solo si el servidor contestó sobre el lote. En una fila: sin red, la
// sesión o la versión rechazadas detienen sin contar; la pasarela sin servidor y el "espera"
// siguen sin contar; sin permiso queda en conflicto a la vista del usuario sin contar; un
// conflicto, cuenta; cualquier otra respuesta o fallo, reintenta y cuenta.
DecisionFallaSync decisionComunSync(const FallaSync& falla, AlcanceFallaSync alcance);

// Una clase de fila del outbox: cómo se sube, en qué orden, cuándo puede subir y qué hace con
// sus fallos. Cada una se registra una vez junto a quien la conoce (las de artículos junto al
// cliente de artículos, las del CRM junto al del CRM…); el motor solo la busca y la corre.
//
// La clave es la de la fila guardada, que no cambia: el entityType y la op de una fila de
// entidad ("cliente" / "crear"), "sync_op" y el tipo de una operación tipada ("venta.crear"),
// "http" para una petición guardada. Una op vacía vale para las ops de esa entidad que no
// tienen entrada propia.
struct TipoFilaSync {
    QString entityType;
    QString op;
    // Menor sube antes. Entre filas de entidad es su prioridad en la pasada; entre operaciones
    // tipadas, su rango en el lote.
    int orden = 9;
    // ¿Puede subir ahora? Sin el cliente que la sube, la fila espera intacta: contarla como
    // fallo la llevaría a conflicto sin que el servidor la viera nunca. Vacía: siempre.
    std::function<bool()> puedeSubir;
    // La repetición contra el servidor de una fila de entidad, con la zona sin cola en sus
    // peticiones. Lanza cuando falla.
    std::function<QCoro::Task<FilaRepetidaSync>(OutboxItem fila, ZonaSinColaHttp zona)> repetir;
    // Qué dice un fallo sobre la fila. Vacía: la regla común, clasificarFallaSync.
    std::function<FallaSync(std::exception_ptr fallo)> clasificarFalla;
    // Qué hace la pasada con la fila tras ese fallo. Vacía: la regla común, decisionComunSync.
    std::function<DecisionFallaSync(const FallaSync& falla, AlcanceFallaSync alcance)> decidirFalla;
    // Lo que cambia en la tabla local del registro cuando la fila falla a la vista del usuario:
    // una fila de entidad anotada con error o en conflicto, una operación tipada rechazada.
    std::function<QCoro::Task<>(OutboxItem fila, QString mensaje)> alFallar;
    // Operaciones tipadas: el registro local que su alta liga al id del servidor.
    std::function<std::optional<AltaLocalSync>(const OutboxItem& fila)> altaLocal;
    // Operaciones tipadas: lo que su resultado "ok" cambia en las tablas locales.
    std::function<QCoro::Task<>(OutboxItem fila, ResultadoOperacionSync resultado)> alSubir;

    bool subibleAhora() const { return !puedeSubir || puedeSubir(); }
    FallaSync clasificar(std::exception_ptr fallo) const {
        return clasificarFalla ? clasificarFalla(fallo) : clasificarFallaSync(fallo);
    }
    DecisionFallaSync decidir(const FallaSync& falla, AlcanceFallaSync alcance) const {
        return decidirFalla ? decidirFalla(falla, alcance) : decisionComunSync(falla, alcance);
    }
    // La de una fila de esta clase o, sin clase registrada (nula), la común.
    static DecisionFallaSync decidirPara(const TipoFilaSync* tipo, const FallaSync& falla,
                                         AlcanceFallaSync alcance) {
        return tipo ? tipo->decidir(falla, alcance) : decisionComunSync(falla, alcance);
    }
    static FallaSync clasificarPara(const TipoFilaSync* tipo, std::exception_ptr fallo) {
        return tipo ? tipo->clasificar(std::move(fallo)) : clasificarFallaSync(std::move(fallo));
    }
};

// Las clases de fila que el motor sabe subir. Las del propio núcleo (operaciones tipadas y
// peticiones guardadas) ya están al pedirlo; las de los clientes del servidor las pone el
// arranque. Una fila de una clase que nadie registró sube como siempre lo hizo una
// desconocida: se intenta y queda con su error.
class RegistroTiposSync {
public:
    static RegistroTiposSync& instancia();

    // Reemplaza la de la misma clave.
    void registrar(TipoFilaSync tipo);
    // Una entidad con una sola repetición: sus `ops` esperan a que `puedeSubir` lo diga; las
    // demás, sin el cliente que las sepa repetir, se intentan y quedan con su error.
    void registrarEntidad(TipoFilaSync tipo, std::initializer_list<const char*> ops,
                          std::function<bool()> puedeSubir);
    // La de la fila: la de su op o, si no la hay, la de toda su entidad. Nula si no hay.
    const TipoFilaSync* buscar(const OutboxItem& fila) const { return buscar(fila.entityType, fila.op); }
    const TipoFilaSync* buscar(const QString& entityType, const QString& op) const;

private:
    RegistroTiposSync();

    QHash<QString, QHash<QString, TipoFilaSync>> porEntidad_;
};

// Las operaciones tipadas y las peticiones guardadas.
void registrarTiposSyncNucleo(RegistroTiposSync& registro);

// Lo que comparten las repeticiones de filas de entidad.
namespace repeticion_sync {

// La fila no se pudo repetir: queda con este error.
[[noreturn]] void fallar(const QString& mensaje);
// El id local como uuid del alta, si lo es.
std::optional<QString> uuidDe(const QString& localId);

} // namespace repeticion_sync

} // namespace nuvra
