#pragma once

#include "core/validators/telefono_internacional.h"
#include "models/cliente.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QPushButton;

namespace nuvra {

template <class T> class Resultado;
class AppButtonPrimary;
class AppTextfieldRedondeado;
class CampoTelefonoConPais;

// El alta rápida de un cliente desde una venta (o el selector de clientes, o el CRM): alias,
// nombre con título, teléfono, crédito y datos para facturar. Lo crea en el servidor, o en
// la caché local sin red, y devuelve el cliente creado.
class VentaAltaClienteDialogo {
public:
    VentaAltaClienteDialogo() = delete;

    // Sin ventana donde abrir, nada al momento; la cruz o "Cancelar" también dan nada.
    static QCoro::Task<std::optional<Cliente>> mostrar(QWidget* context = nullptr,
                                                       std::optional<QString> nombreInicial = {});
};

// El formulario: se cierra con el cliente creado por medio de `alCrear`.
class AltaClienteCuerpo : public QWidget {
    Q_OBJECT
public:
    AltaClienteCuerpo(const std::optional<QString>& nombreInicial, std::function<void(const Cliente&)> alCrear,
                      std::function<void()> alCancelar, QWidget* parent = nullptr);

    bool guardando() const { return guardando_; }
    const QString& regimenFiscal() const { return regimenFiscal_; }
    const QString& usoCfdi() const { return usoCfdi_; }

    void precargarPublicoGeneral();
    QCoro::Task<> guardar();

private:
    void aviso(const QString& titulo, const QString& texto);
    void ponerGuardando(bool valor);
    // El alta: en la copia local sin red, o en el servidor y luego con su id.
    QCoro::Task<Resultado<Cliente>> crearCliente_(Cliente nuevo);

    std::function<void(const Cliente&)> alCrear_;
    std::function<void()> alCancelar_;
    AppTextfieldRedondeado* alias_ = nullptr;
    QComboBox* titulo_ = nullptr;
    AppTextfieldRedondeado* nombre_ = nullptr;
    CampoTelefonoConPais* telefono_ = nullptr;
    AppTextfieldRedondeado* credito_ = nullptr;
    AppTextfieldRedondeado* nombreFacturacion_ = nullptr;
    AppTextfieldRedondeado* rfc_ = nullptr;
    AppTextfieldRedondeado* codigoPostal_ = nullptr;
    QPushButton* precargar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    AppButtonPrimary* guardar_ = nullptr;
    PaisTelefonoCliente paisTelefono_ = PaisTelefonoCliente::mexico;
    QString regimenFiscal_;
    QString usoCfdi_;
    bool guardando_ = false;
};

} // namespace nuvra
