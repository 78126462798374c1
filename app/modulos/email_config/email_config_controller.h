#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/config_email.h"

#include <QProperty>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

struct ResultadoPruebaEmail;

// Los ajustes del canal de correo de la empresa activa y el envío de prueba. La llave del
// servicio solo vive en el campo y en la "llave recordada" de este controlador; nunca se
// anota ni se guarda en el equipo.
class EmailConfigController : public Controlador {
    Q_OBJECT
public:
    // Lo que el servidor manda en lugar de la llave guardada.
    static inline const QString mascara = QStringLiteral("********");

    void onInit() override;
    void onClose() override;

    TextoEditable baseUrlCtrl{ConfigEmail::baseUrlPredeterminada()};
    TextoEditable apiKeyCtrl;
    TextoEditable userEmailCtrl;
    TextoEditable fromNameCtrl;
    TextoEditable plantillaBienvenidaCtrl{QStringLiteral("bienvenida")};
    TextoEditable plantillaOtpCtrl{QStringLiteral("otp_login")};
    TextoEditable probarToCtrl;

    QProperty<bool> cargando{true};
    QProperty<bool> guardando{false};
    QProperty<bool> probando{false};
    QProperty<bool> activo{false};
    QProperty<QString> estado;

    QCoro::Task<> cargar();
    QCoro::Task<> guardar();
    QCoro::Task<> probar();

    ConfigEmail desdeFormulario() const;
    // La pista del prefijo de la llave, entre paréntesis tras "API Key" (vacía: sin paréntesis).
    static QString conPistaApiKey(const QString& texto);

private:
    QCoro::Task<ResultadoPruebaEmail> guardarYProbar_(QString to);

    QString llaveRecordada_;
    // La empresa de la última carga: si la siguiente es de otra, la llave recordada se olvida.
    std::optional<qint64> empresaCargada_;
};

} // namespace nuvra
