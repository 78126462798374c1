#pragma once

#include "core/ui/avisar_fallo.h"
#include "marco/texto_editable.h"
#include "models/proveedor.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace nuvra {

// Los seis campos que el alta y la edición de un proveedor comparten.
struct CamposProveedor {
    TextoEditable nombre;
    TextoEditable telefono;
    TextoEditable direccion;
    TextoEditable contacto;
    TextoEditable rfc;
    TextoEditable deuda{QStringLiteral("0")};

    void soltar();
};

// Lo que dio revisar los campos: el registro listo para mandar, o el aviso con que se
// detuvo la revisión.
struct RevisionProveedor {
    std::optional<Proveedor> proveedor;
    QString titulo;
    QString mensaje;
};

// Revisa los campos en el orden de siempre; el primero que falla detiene la revisión.
// El registro sale sin id: quien edita pone el suyo.
RevisionProveedor revisarCamposProveedor(const CamposProveedor& campos);

// Cómo dicen una falla las pantallas de proveedores: una petición con el cuerpo de la
// respuesta, el mensaje del error o "Error de red"; cualquier otra, con `siNoEsPeticion` o, sin
// él, con su propio texto.
ComoAvisarFallo comoAvisarFalloProveedor(const QString& siNoEsPeticion = QString());

// El "idProveedor" de los argumentos de una ruta: solo un entero cuenta.
std::optional<qint64> idProveedorDeArgumentos(const QVariant& argumentos);

} // namespace nuvra
