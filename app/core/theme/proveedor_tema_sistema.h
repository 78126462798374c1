#pragma once

#include <QObject>
#include <functional>

namespace nuvra {

// Dice si el sistema operativo está en modo oscuro y avisa cuando cambia. El aplicador
// de tema lo consulta con el modo "system".
class ProveedorTemaSistema : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool oscuro() const = 0;

Q_SIGNALS:
    void cambio();
};

// El del escritorio. En Windows lee la preferencia de las aplicaciones en el registro
// (AppsUseLightTheme); en los demás sistemas, el brillo de la paleta de la plataforma, la
// que habría sin la paleta del programa. Vuelve a mirar cuando la plataforma avisa un
// cambio de tema o de paleta que no hizo el propio programa.
class ProveedorTemaSistemaEscritorio : public ProveedorTemaSistema {
    Q_OBJECT
public:
    // `lector` sustituye la lectura del sistema (para pruebas de la vigilancia).
    explicit ProveedorTemaSistemaEscritorio(std::function<bool()> lector = {}, QObject* padre = nullptr);

    bool oscuro() const override { return oscuro_; }

    // Vuelve a leer el sistema ahora; emite cambio() si el valor es otro.
    void revisar();

    // Lectura directa del sistema.
    static bool leerSistema();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::function<bool()> lector_;
    bool oscuro_ = false;
    bool revisionPendiente_ = false;
};

// Mientras vive, los cambios de paleta y de hoja de estilo de la aplicación son del propio
// programa: el proveedor del escritorio no los toma por un cambio del sistema.
class CambioPaletaPropio {
public:
    CambioPaletaPropio() { ++profundidad_; }
    ~CambioPaletaPropio() { --profundidad_; }
    CambioPaletaPropio(const CambioPaletaPropio&) = delete;
    CambioPaletaPropio& operator=(const CambioPaletaPropio&) = delete;

    static bool activo() { return profundidad_ > 0; }

private:
    static inline int profundidad_ = 0;
};

} // namespace nuvra
