#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace nuvra {

class IndicadorCircular;
class PaginaModal;
class ServicioConfigWhatsapp;

// El cuerpo de la página del PIN: explicación, envío (y reenvío) del PIN al administrador,
// la línea de estado, el campo del PIN y al pie "Cancelar" y "Validar PIN". El PIN de la
// solicitud vive solo aquí y se va con el cuerpo.
class PinAutorizacionCuerpo : public QWidget {
    Q_OBJECT
public:
    PinAutorizacionCuerpo(PaginaModal& pagina, int codigo, QStringList parametros, QString textoExplicacion,
                          QWidget* parent = nullptr);
    ~PinAutorizacionCuerpo() override;

    bool enviando() const { return enviando_; }
    bool enviado() const { return enviado_; }
    std::optional<QString> mensaje() const { return mensaje_; }

    void enviarPin();
    void validarPin();
    // Lo que muestran el botón y la línea de estado tras un envío.
    void ponerEstado(bool enviando, bool enviado, std::optional<QString> mensaje);

private:
    QCoro::Task<> correrEnvio();
    // Manda el PIN: da el texto de por qué no salió (sin el PIN), o nada.
    QCoro::Task<std::optional<QString>> enviar_(QStringList parametros, int codigo);
    void refrescar();

    PaginaModal& pagina_;
    int codigo_ = 0;
    QStringList parametros_;
    QString textoExplicacion_;

    std::shared_ptr<ServicioConfigWhatsapp> servicioConfig_;
    bool enviando_ = false;
    bool enviado_ = false;
    std::optional<QString> mensaje_;

    QPushButton* botonEnviar_ = nullptr;
    QWidget* iconoEnviar_ = nullptr;
    IndicadorCircular* anillo_ = nullptr;
    QLabel* estado_ = nullptr;
    QLineEdit* campoPin_ = nullptr;
};

} // namespace nuvra
