#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// País del teléfono de un cliente; México es el valor por omisión en todo el programa.
enum class PaisTelefonoCliente { mexico, usa };

// "MX" o "US", como lo guardan los borradores de venta.
QString codigoPais(PaisTelefonoCliente pais);

// Las tres formas de un teléfono: local (10 cifras), guardada en el cliente (10 cifras en
// México, "1" y las 10 en Estados Unidos) y la de WhatsApp ("521" y las 10 en México, "1" y
// las 10 en Estados Unidos). Todas las funciones leen solo las cifras 0-9 del texto.
//
// Ojo con el orden: las de guardado reciben primero el país, paraWaMe primero el texto.
class TelefonoInternacional {
public:
    TelefonoInternacional() = delete;

    static QString soloDigitos(const QString& texto);

    static std::optional<QString> vacioO10Digitos(const QString& texto);
    static std::optional<QString> obligatorioDigitos10(const QString& texto);

    // Forma guardada; nullopt sin exactamente 10 cifras.
    static std::optional<QString> paraGuardarEnCliente(PaisTelefonoCliente pais, const QString& texto);
    // Igual, pero un texto sin cifras da "".
    static std::optional<QString> paraGuardarEnClienteOpcional(PaisTelefonoCliente pais,
                                                               const QString& texto);

    // Número para un enlace de chat; nullopt sin exactamente 10 cifras.
    static std::optional<QString> paraWaMe(const QString& texto, PaisTelefonoCliente pais);

    // Un teléfono guardado puede traer "1", "52" o "521" delante, o cualquier otra cosa.
    static QString digitosLocalesDesdeAlmacenado(const QString& almacenado);
    static PaisTelefonoCliente detectarPaisAlmacenado(const QString& almacenado);
    static std::optional<QString> paraWaMeDesdeAlmacenado(const QString& almacenado);

    // "US" o "USA" (sin importar blancos ni mayúsculas) es Estados Unidos; todo lo demás, México.
    static PaisTelefonoCliente paisDesdeCodigo(const QString& codigo);
};

} // namespace nuvra
