#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;

namespace nuvra {

class AppTextfieldRedondeado;
class BotonIcono;
class IndicadorCircular;

// Lo que el formulario pone a la decoración del campo; lo que falte lo completa el campo.
struct DecoracionCodigoBarras {
    std::optional<QString> etiqueta{};
    std::optional<QString> pista{};
    QString iconoInicio{};
};

// El campo del código de barras de los formularios de artículo. Medio segundo después del
// último cambio pregunta al servidor si otro artículo ya tiene el código y lo avisa; una
// respuesta que llega cuando el campo ya tiene otro código se descarta.
class CampoCodigoBarras : public QWidget {
    Q_OBJECT
public:
    using AlAviso = std::function<void(const std::optional<QString>&)>;

    static constexpr int kEsperaMs = 500;

    // `idArticuloExcluido`: el artículo que se edita, para que su propio código no cuente.
    CampoCodigoBarras(std::optional<qint64> idArticuloExcluido, AlAviso alAviso,
                      DecoracionCodigoBarras decoracion = {}, QWidget* parent = nullptr);

    QString texto() const;
    void setTexto(const QString& texto);
    QLineEdit* lineaEdicion() const;

    // La respuesta de validación del formulario: el aviso vigente, o nada.
    std::optional<QString> validacion() const { return aviso_; }
    bool ocupado() const { return ocupado_; }

    // El código tal como se compara: limpio de escaneo y en mayúsculas.
    static QString normalizar(const QString& texto);

private:
    void alCambiar_();
    void programarValidacion_();
    [[nodiscard]] QCoro::Task<> validar_();
    [[nodiscard]] QCoro::Task<> escanear_();
    void publicar_(const std::optional<QString>& aviso);
    void ponerOcupado_(bool ocupado);

    std::optional<qint64> excluido_;
    AlAviso alAviso_;
    AppTextfieldRedondeado* campo_ = nullptr;
    IndicadorCircular* giro_ = nullptr;
    BotonIcono* botonEscanear_ = nullptr;
    QTimer espera_;
    std::optional<QString> aviso_;
    bool ocupado_ = false;
    QString ultimoRevisado_;
};

} // namespace nuvra
