#pragma once

#include "modulos/mercadopago_config/models/mercadopago_models.h"
#include "modulos/ventas/crear_venta/claves_intento_documento.h"

#include <QString>
#include <optional>

namespace nuvra {

// Lo que el editor no puede olvidar al cerrarse mientras una venta está en duda: las claves
// del intento (así cobrar otra vez el carrito restaurado es el mismo intento para el servidor)
// y el cobro de la terminal ya aprobado que aún no quedó en una venta (así nunca se cobra
// dos veces). Se guarda junto al borrador del carrito y lo comparte el cobro que sigue cuando
// el editor ya no está.
class IntentoVentaGuardado {
public:
    IntentoVentaGuardado() = default;
    // Sin clave vive solo en memoria (un editor con etiqueta, que no guarda borrador).
    explicit IntentoVentaGuardado(QString clave);

    static QString claveJuntoA(const QString& claveBorrador) { return claveBorrador + QStringLiteral(".intento"); }

    ClavesIntentoDocumento claves;
    std::optional<CobroTerminal> cobroTerminal;

    // Lleva al almacén lo que hay ahora (sin nada pendiente, quita la entrada).
    void guardar() const;
    // Cambia de borrador (otra empresa u otro usuario) y lee el suyo.
    void cambiarClave(QString clave);
    const QString& clave() const { return clave_; }

    // Cierra el intento con lo que pasó en la escritura y lo guarda.
    void concluir(ResultadoIntentoDocumento resultado);

private:
    void cargar_();
    QString clave_;
};

} // namespace nuvra
