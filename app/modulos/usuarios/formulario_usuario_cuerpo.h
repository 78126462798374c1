#pragma once

#include "models/usuario_admin.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;

namespace nuvra {

class AppButtonPrimary;
class AppTextfieldRedondeado;

// Lo que el formulario entrega al guardar: todo recortado menos la clave, y el título ya
// unido al nombre.
struct DatosFormularioUsuario {
    QString usuario;
    QString clave;
    QString nombreCompleto;
    QString telefono;
    QString direccion;
    QString email;
    QString cedulaProfesional;
    QString rol;
};

// El cuerpo de la página de alta o edición de un usuario. No valida ni avisa nada: junta
// los valores y se los da a `alGuardar`, que responde si quedó guardado; entonces llama
// `alTerminar` (la página se cierra con verdadero). Si no, sigue abierto con lo tecleado.
class FormularioUsuarioCuerpo : public QWidget {
    Q_OBJECT
public:
    using AlGuardar = std::function<QCoro::Task<bool>(DatosFormularioUsuario)>;

    FormularioUsuarioCuerpo(std::optional<UsuarioAdmin> existente, AlGuardar alGuardar,
                            std::function<void()> alTerminar, QWidget* parent = nullptr);

    bool esAlta() const { return !existente_; }
    DatosFormularioUsuario datos() const;
    bool guardando() const { return guardando_; }

    // Una pulsación mientras otra espera su respuesta no hace nada.
    void guardar();

private:
    QCoro::Task<> guardar_();

    std::optional<UsuarioAdmin> existente_;
    AlGuardar alGuardar_;
    std::function<void()> alTerminar_;
    bool guardando_ = false;

    AppTextfieldRedondeado* usuarioCtrl_ = nullptr;
    AppTextfieldRedondeado* claveCtrl_ = nullptr;
    AppTextfieldRedondeado* nombreCtrl_ = nullptr;
    AppTextfieldRedondeado* telCtrl_ = nullptr;
    AppTextfieldRedondeado* dirCtrl_ = nullptr;
    AppTextfieldRedondeado* emailCtrl_ = nullptr;
    AppTextfieldRedondeado* cedulaCtrl_ = nullptr;
    QComboBox* nomenclatura_ = nullptr;
    QComboBox* rol_ = nullptr;
    AppButtonPrimary* botonGuardar_ = nullptr;
};

} // namespace nuvra
