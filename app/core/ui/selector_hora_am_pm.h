#pragma once

#include "core/ui/dialogo_kit.h"

#include <QFrame>
#include <QString>
#include <QTime>
#include <optional>
#include <qcoro/qcorotask.h>

class QPushButton;
class QSpinBox;

namespace nuvra {

// «9:05 a. m.» de una hora del día.
QString formatearHoraAmPm(const QTime& hora);
// «09:05» (24 horas).
QString formatearHoraHhMm(const QTime& hora);

// La tarjeta del selector de hora: hora (1 a 12), minuto, a. m./p. m., Cancelar y Aceptar.
// Siempre en 12 horas, sin importar la configuración del equipo.
class PanelSelectorHora : public QFrame {
    Q_OBJECT
public:
    PanelSelectorHora(const QString& encabezado, const QTime& inicial, QWidget* parent = nullptr);

    QTime hora() const;

Q_SIGNALS:
    void aceptado(QTime hora);
    void cancelado();

private:
    void marcarPm(bool pm);

    QSpinBox* hora_ = nullptr;
    QSpinBox* minuto_ = nullptr;
    QPushButton* am_ = nullptr;
    QPushButton* pm_ = nullptr;
};

class DialogoSelectorHora : public DialogoKit {
    Q_OBJECT
public:
    DialogoSelectorHora(QWidget* ventana, const QString& encabezado, const QTime& inicial);
    PanelSelectorHora* panel() const { return panel_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PanelSelectorHora* panel_ = nullptr;
};

// Abre el selector y espera la hora elegida; ninguna si el usuario cancela o no hay
// ventana donde abrirlo.
[[nodiscard]] QCoro::Task<std::optional<QTime>> mostrarSelectorHoraAmPm(QWidget* contexto, QString encabezado,
                                                          QTime inicial);

} // namespace nuvra
