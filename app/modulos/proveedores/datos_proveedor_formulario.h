#pragma once

#include "marco/texto_editable.h"
#include "models/proveedor.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace nuvra {

class ErrorHttp;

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

// El texto de una petición fallida de las pantallas de proveedores: el cuerpo de la
// respuesta, el mensaje del error o "Error de red".
QString textoFallaProveedor(const ErrorHttp& error);

// El aviso de una escritura que la capa sin conexión guardó para después; sin valor si el
// error es otro.
std::optional<QString> avisoGuardadoSinConexion(const ErrorHttp& error);

// El "idProveedor" de los argumentos de una ruta: solo un entero cuenta.
std::optional<qint64> idProveedorDeArgumentos(const QVariant& argumentos);

} // namespace nuvra
