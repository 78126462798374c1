/*
 * Turns the texts of the supplier form into a Proveedor ready to send, or into the title and
 * message of the first check that fails. It also sets how supplier failures are worded and
 * extracts a supplier id from route arguments. Both forms share these rules, so a change here
 * affects creation and editing alike.
 */
#include "modulos/proveedores/datos_proveedor_formulario.h"

#include "core/formato/formato_moneda.h"
#include "core/validators/rfc_mexico.h"
#include "core/validators/telefono_mexico_10.h"
#include "marco/http/error_http.h"

#include <QVariantMap>
#include <cmath>

namespace nuvra {

// Drops the connections made from each text's signals; the texts themselves are not cleared.
void CamposProveedor::soltar() {
    for (TextoEditable* t : {&nombre, &telefono, &direccion, &contacto, &rfc, &deuda})
        t->disconnect();
}

RevisionProveedor revisarCamposProveedor(const CamposProveedor& campos) {
    RevisionProveedor r;
    // The name is sent trimmed and in capitals, " Acme " as "ACME", and one made of spaces counts
    // as empty.
    const QString nombre = campos.nombre.texto().trimmed().toUpper();
    if (nombre.isEmpty()) {
        r.titulo = QStringLiteral("Validacion");
        r.mensaje = QStringLiteral("El nombreProveedor es obligatorio");
        return r;
    }
    // Vacía vale 0; un texto que no es número no se manda como 0.
    if (!montoCapturadoVacioOLegible(campos.deuda.texto())) {
        r.titulo = QStringLiteral("Validacion");
        r.mensaje = QStringLiteral(u"Escribe un número válido");
        return r;
    }
    // Unreadable text has already been turned away, so the 0 applies to an empty field.
    const double deuda = parsearMontoCapturado(campos.deuda.texto()).value_or(0);
    if (deuda < 0) {
        r.titulo = QStringLiteral("Validacion");
        r.mensaje = QStringLiteral("La deuda no puede ser negativa");
        return r;
    }
    const auto telefono = TelefonoMexico10::obligatorioDigitos10(campos.telefono.texto());
    if (!telefono) {
        r.titulo = QStringLiteral(u"Validación");
        r.mensaje = QStringLiteral(u"El teléfono debe tener 10 dígitos");
        return r;
    }
    const auto rfc = RfcMexico::vacioOValido(campos.rfc.texto());
    if (!rfc) {
        r.titulo = QStringLiteral(u"Validación");
        r.mensaje = QStringLiteral(u"El RFC no tiene un formato válido");
        return r;
    }
    Proveedor p;
    p.nombreProveedor = nombre;
    p.telefonoProveedor = *telefono;
    p.direccionProveedor = campos.direccion.texto().trimmed();
    p.contactoProveedor = campos.contacto.texto().trimmed();
    p.deudaProveedor = deuda;
    p.eliminadoProveedor = QStringLiteral("N");
    // Vacío también se manda: así se borra un RFC que ya tenía.
    p.rfcProveedor = *rfc;
    r.proveedor = std::move(p);
    return r;
}

ComoAvisarFallo comoAvisarFalloProveedor(const QString& siNoEsPeticion) {
    // textoPropio is true exactly when no alternative text was given, so the two ways of wording a
    // non-request failure exclude each other.
    return {.siNo = QStringLiteral("Error de red"), .textoPropio = siNoEsPeticion.isEmpty(), .siNoEsPeticion = siNoEsPeticion};
}

std::optional<qint64> idProveedorDeArgumentos(const QVariant& argumentos) {
    // The type must be exactly QVariantMap; an invalid QVariant, as when no arguments exist, ends
    // here.
    if (argumentos.metaType() != QMetaType::fromType<QVariantMap>()) return std::nullopt;
    const QVariant v = argumentos.toMap().value(QStringLiteral("idProveedor"));
    // The stored type decides, not whether it could be converted: 7 gives 7, while the text "7",
    // the double 7.0 or a missing key gives nullopt.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return v.toLongLong();
    default:
        return std::nullopt;
    }
}

} // namespace nuvra
