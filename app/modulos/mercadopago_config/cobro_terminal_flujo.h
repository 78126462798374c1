#pragma once

#include "core/ui/avisar_fallo.h"
#include "modulos/mercadopago_config/models/mercadopago_models.h"

#include <QString>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Lo que rodea al cobro en la terminal: si se puede ofrecer, cómo un cobro aprobado queda
// como abono de una nota o ligado a una venta recién guardada, y el texto de una falla.

// Solo con el cliente de la terminal registrado, con red (si se sabe) y con la
// configuración lista para cobrar. Lee la caché de la configuración: repetirla cuesta nada.
QCoro::Task<bool> terminalMpDisponible();

// Registra el cobro como abono "TARJETA" de la venta y lo liga a él. Se puede repetir sin
// miedo: un abono activo del mismo monto cuya nota lleva "MP <folio>" (la palabra entera)
// se toma como ya registrado y solo se liga. La lectura y el abono nunca esperan en la cola
// sin conexión, y el uuid del abono (y con él su clave) sale del cobro y de sus abonos
// anulados, así una segunda vuelta tras un fallo a medias repite la misma petición. Lanza la
// falla de cualquier petición.
QCoro::Task<> registrarAbonoPagadoConTerminal(CobroTerminal cobro, QString folio, qint64 idVenta,
                                              std::optional<qint64> idClienteSaldo = std::nullopt);

// Liga el cobro a la venta ya guardada. Nunca lanza: si falla, lo avisa en un banner y
// contesta false (la venta ya quedó guardada).
QCoro::Task<bool> aplicarCobroTerminalAVenta(QString folio, qint64 idPagoTerminal, qint64 idVenta);

// "MP <folio>" y, con terminación, " ****" y sus cuatro cifras.
QString notaAbonoTerminal(const CobroTerminal& cobro);

// Si la nota de un abono es la de ese folio de cobro: "MP <folio>" seguido del final o de
// un blanco ("MP #150" no es la del cobro #15).
bool notaEsDeCobroTerminal(const QString& nota, const QString& folioCobro);

// El uuid del abono de un cobro: siempre el mismo para el mismo cobro de la misma empresa y
// el mismo número de abonos suyos ya anulados. Tras anular el abono, registrarlo otra vez
// estrena uuid y clave: con la clave vieja el servidor devolvería el abono anulado.
QString uuidAbonoTerminal(const CobroTerminal& cobro, std::optional<qint64> idEmpresa, int anulados = 0);

// Si una petición de la terminal que falló pudo haberse hecho en el servidor: sin respuesta,
// una falla que no es de la petición, 5xx, 408, 425, 429 o el 409 de una petición idempotente
// que aún está en curso. Solo un rechazo firme (cualquier otro 4xx) dice que no se hizo; en
// los demás casos el reintento repite la misma clave.
bool resultadoDesconocidoMp(std::exception_ptr fallo);
// El 409 con el código "idempotency_in_progress": la misma clave sigue en proceso.
bool peticionMpEnCurso(std::exception_ptr fallo);

// El texto técnico de una petición fallida, o el propio mensaje de cualquier otra falla.
QString mensajeErrorCobroTerminal(std::exception_ptr fallo);
// El aviso de una falla de un cobro de terminal: el de su acción, con ese mismo texto.
ComoAvisarFallo avisoFalloCobroTerminal(const QString& titulo);
QString mensajeErrorCobroTerminal(const std::exception& fallo);

} // namespace nuvra
