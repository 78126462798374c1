#pragma once

#include "models/config_whatsapp.h"
#include "modulos/whatsapp/lib/repository/whatsapp_repositorio.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QStackedWidget;

namespace nuvra {

class AppTextfieldRedondeado;
class BotonAccionWhatsapp;
class CampoApiKeyEnmascarado;
class ServicioConfigWhatsapp;

// "Configuración WhatsApp": la pasarela de la empresa activa (dirección, llave, usuario y
// destinatarios), guardarla en el servidor con su copia local y probarla con la plantilla de
// bienvenida. La llave de verdad vive solo en `apiKey_` y en el almacén seguro de la copia.
class WhatsappConfiguracionPantalla : public QWidget {
    Q_OBJECT
public:
    // `alSalir` deja la pantalla tras guardar bien.
    WhatsappConfiguracionPantalla(WhatsappRepositorio repositorio, std::function<void()> alSalir,
                                  QWidget* parent = nullptr);
    ~WhatsappConfiguracionPantalla() override;

    // Las líneas recortadas de 10 a 12 caracteres, en orden; las demás se descartan.
    static QStringList leerDestinatariosValidos(const QString& texto);

    bool cargando() const { return cargando_; }
    bool guardando() const { return guardando_; }

protected:
    void showEvent(QShowEvent* evento) override;

private:
    QCoro::Task<> cargarInformacion_();
    QCoro::Task<bool> verificarCampos_();
    ConfigWhatsapp construirConfiguracion_(const QStringList& numeros) const;
    QCoro::Task<> guardar_();
    QCoro::Task<> probarEnvio_();
    void redibujar_();

    WhatsappRepositorio repositorio_;
    std::function<void()> alSalir_;
    // Compartido con las esperas en curso: si la pantalla se cierra a media petición, el
    // servicio vive hasta que la respuesta llega.
    std::shared_ptr<ServicioConfigWhatsapp> servicioConfig_;
    QString apiKey_;
    bool cargando_ = true;
    bool guardando_ = false;

    QStackedWidget* cuerpo_ = nullptr;
    AppTextfieldRedondeado* endpoint_ = nullptr;
    CampoApiKeyEnmascarado* campoApiKey_ = nullptr;
    AppTextfieldRedondeado* username_ = nullptr;
    AppTextfieldRedondeado* destinatarios_ = nullptr;
    BotonAccionWhatsapp* guardar_btn_ = nullptr;
};

} // namespace nuvra
