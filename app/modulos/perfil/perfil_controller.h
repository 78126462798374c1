#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"

#include <QProperty>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class AuthRepository;
struct ArchivoElegido;
struct PerfilUsuario;

// El perfil del usuario con sesión: foto, teléfono y dirección, su rol, su clave y la salida.
class PerfilController : public Controlador {
    Q_OBJECT
public:
    struct Opciones {
        // La galería de pantallas arma el perfil sin ir al servidor.
        bool cargarAlIniciar = true;
    };

    PerfilController();
    explicit PerfilController(Opciones opciones);

    void onInit() override;
    void onClose() override;

    static inline const QStringList rolesConocidos{QStringLiteral("ADMINISTRADOR"), QStringLiteral("VENDEDOR"),
                                                   QStringLiteral("COBRADOR"), QStringLiteral("INSTALADOR")};
    static constexpr int largoMaximoDireccion = 255;
    static constexpr int largoMinimoClave = 8;

    TextoEditable telefonoCtrl;
    TextoEditable direccionCtrl;
    TextoEditable claveActualCtrl;
    TextoEditable claveNuevaCtrl;
    TextoEditable claveConfirmarCtrl;

    QProperty<bool> ocultarClaveActual{true};
    QProperty<bool> ocultarClaveNueva{true};
    QProperty<bool> ocultarClaveConfirmar{true};

    QProperty<QString> usuario;
    QProperty<QString> rol{QStringLiteral("VENDEDOR")};
    QProperty<std::optional<QString>> fotoUrl;

    QProperty<bool> cargando{false};
    QProperty<bool> guardandoPerfil{false};
    QProperty<bool> subiendoFoto{false};
    QProperty<bool> cambiandoClave{false};
    QProperty<bool> cerrandoSesion{false};

    QCoro::Task<> cargarPerfil();
    QCoro::Task<> guardarPerfil();
    QCoro::Task<> seleccionarFotoGaleria();
    QCoro::Task<> cambiarContrasena();
    QCoro::Task<> cerrarSesion();
    void alternarVerClaveActual() { ocultarClaveActual = !ocultarClaveActual.value(); }
    void alternarVerClaveNueva() { ocultarClaveNueva = !ocultarClaveNueva.value(); }
    void alternarVerClaveConfirmar() { ocultarClaveConfirmar = !ocultarClaveConfirmar.value(); }

    void aplicarPerfil(const PerfilUsuario& perfil);

    // El selector de la galería; las pruebas lo cambian.
    std::function<QCoro::Task<std::optional<ArchivoElegido>>()> elegirImagen;

private:
    // Espera el perfil que contesta el servidor, lo aplica y avisa; `ocupado` marca la espera.
    QCoro::Task<> aplicarRespuesta_(QCoro::Task<PerfilUsuario> pedido, QProperty<bool>& ocupado, QString textoOk);

    Opciones opciones_;
};

} // namespace nuvra
