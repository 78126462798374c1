#pragma once

#include "marco/json/json.h"

#include <QDate>
#include <QSet>
#include <QTime>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace nuvra {

class AppButtonPrimary;
class ChipsDiasSemana;
class CrmTareasController;

// "Editar serie" de una serie programada; termina al cerrarse. Sin id válido no abre nada.
QCoro::Task<> mostrarEditarSerieCrm(QWidget* contexto, CrmTareasController& controlador, Json serie);

// El formulario de la serie: edita una copia y se la da al controlador, que la manda y avisa.
class FormularioEditarSerie : public QWidget {
    Q_OBJECT
public:
    enum Modo { indefinido = 0, nVeces = 1, hasta = 2 };

    FormularioEditarSerie(CrmTareasController& controlador, const Json& serie, QWidget* parent = nullptr);
    ~FormularioEditarSerie() override;

    std::function<void()> cerrar;
    std::function<QCoro::Task<bool>()> confirmarDesactivar;

    QCoro::Task<> guardar();
    QCoro::Task<> desactivar();
    QCoro::Task<> elegirHora();
    QCoro::Task<> elegirFechaFin();
    void cambiarModo(int modo);

    qint64 idSerie() const { return idSerie_; }
    QSet<int> dias() const { return dias_; }
    QTime hora() const { return hora_; }
    int modo() const { return modo_; }
    QDate fechaFin() const { return fechaFin_; }
    std::optional<qint64> asignado() const { return asignado_; }

    // "H:mm" o "HH:mm" al principio, con hora y minuto llevados a lo que cabe en un día; 08:00
    // si no empieza así.
    static QTime parseHora_(const QString& texto);
    // "AAAA-MM-DD" en tres pedazos; si no, dentro de 30 días.
    static QDate fechaFinDe_(const QString& texto);

private:
    void redibujar_();

    CrmTareasController& c_;
    qint64 idSerie_ = 0;
    QSet<int> dias_;
    QTime hora_;
    std::optional<qint64> asignado_;
    int modo_ = indefinido;
    QDate fechaFin_;
    bool guardando_ = false;

    QLineEdit* titulo_ = nullptr;
    QPlainTextEdit* descripcion_ = nullptr;
    QComboBox* asignar_ = nullptr;
    std::unique_ptr<ChipsDiasSemana> chips_;
    QLabel* valorHora_ = nullptr;
    QButtonGroup* modos_ = nullptr;
    QWidget* seccionVeces_ = nullptr;
    QLineEdit* veces_ = nullptr;
    QWidget* seccionHasta_ = nullptr;
    QLabel* valorFechaFin_ = nullptr;
    AppButtonPrimary* guardar_ = nullptr;
    QPushButton* desactivar_ = nullptr;
};

} // namespace nuvra
