#pragma once

#include "marco/json/json_fwd.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class AlmacenSeguro;

// Cifra en el equipo los secretos que sí tienen que guardarse en la base local (la
// contraseña de un equipo recibido en una hoja de CRM, la de la cuenta de una licencia)
// dentro de peticiones en cola o respuestas guardadas. La clave, de 32 bytes, la da el
// almacén seguro poniendo aquí su proveedor; sin proveedor, o si no da una clave válida,
// no hay cifrado y quien guarda no debe guardar esos datos.
class CifradoLocal {
public:
    using ProveedorClave = std::function<std::optional<QByteArray>()>;

    static void ponerProveedorClave(ProveedorClave proveedor);
    // Lee del almacén seguro la clave del equipo (la crea la primera vez) y la pone como
    // proveedor. Si el almacén falla no pone nada: sin clave, los secretos no se guardan.
    static QCoro::Task<> cargarClave(AlmacenSeguro& almacen);
    static inline const QString claveAlmacen = QStringLiteral("clave_cifrado_offline");
    // Hay un proveedor y da una clave de 32 bytes.
    static bool disponible();

    // "nuvra-cifrado:v1:" + base64 de nonce y texto cifrado. Lanza ErrorCifradoLocal sin clave.
    static QString cifrar(const QString& claro);
    // nullopt si no hay clave, el texto no es de este formato o no se deja abrir.
    static std::optional<QString> descifrar(const QString& cifrado);
    static bool estaCifrado(const QString& texto);

    // Los campos secretos que se guardan cifrados, a cualquier profundidad del JSON.
    static const QStringList& camposSecretos();
    // Algún campo secreto con texto no vacío aún sin cifrar.
    static bool tieneSecretosEnClaro(const Json& valor);
    // Copias con los campos secretos cifrados o descifrados. Cifrar lanza sin clave;
    // descifrar lanza si un campo cifrado no se deja abrir.
    static Json cifrarCampos(const Json& valor);
    static Json descifrarCampos(const Json& valor);
};

class ErrorCifradoLocal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace nuvra
