#include "core/validators/telefono_internacional.h"

#include "core/validators/telefono_mexico_10.h"

namespace nuvra {

QString codigoPais(PaisTelefonoCliente pais) {
    return pais == PaisTelefonoCliente::usa ? QStringLiteral("US") : QStringLiteral("MX");
}

QString TelefonoInternacional::soloDigitos(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    }
    return r;
}

std::optional<QString> TelefonoInternacional::vacioO10Digitos(const QString& texto) {
    return TelefonoMexico10::vacioO10Digitos(texto);
}

std::optional<QString> TelefonoInternacional::obligatorioDigitos10(const QString& texto) {
    return TelefonoMexico10::obligatorioDigitos10(texto);
}

std::optional<QString> TelefonoInternacional::paraGuardarEnCliente(PaisTelefonoCliente pais,
                                                                   const QString& texto) {
    const auto local = obligatorioDigitos10(texto);
    if (!local) return std::nullopt;
    return pais == PaisTelefonoCliente::usa ? QLatin1Char('1') + *local : *local;
}

std::optional<QString> TelefonoInternacional::paraGuardarEnClienteOpcional(PaisTelefonoCliente pais,
                                                                           const QString& texto) {
    if (soloDigitos(texto).isEmpty()) return QString();
    return paraGuardarEnCliente(pais, texto);
}

std::optional<QString> TelefonoInternacional::paraWaMe(const QString& texto, PaisTelefonoCliente pais) {
    const auto local = obligatorioDigitos10(texto);
    if (!local) return std::nullopt;
    return (pais == PaisTelefonoCliente::usa ? QStringLiteral("1") : QStringLiteral("521")) + *local;
}

QString TelefonoInternacional::digitosLocalesDesdeAlmacenado(const QString& almacenado) {
    const QString d = soloDigitos(almacenado);
    if (d.size() == 11 && d.startsWith(QLatin1Char('1'))) return d.mid(1);
    if (d.size() == 13 && d.startsWith(QLatin1String("521"))) return d.mid(3);
    if (d.size() == 12 && d.startsWith(QLatin1String("52"))) return d.mid(2);
    if (d.size() < 10) return d;
    return d.right(10);
}

PaisTelefonoCliente TelefonoInternacional::detectarPaisAlmacenado(const QString& almacenado) {
    const QString d = soloDigitos(almacenado);
    return d.size() == 11 && d.startsWith(QLatin1Char('1')) ? PaisTelefonoCliente::usa
                                                            : PaisTelefonoCliente::mexico;
}

std::optional<QString> TelefonoInternacional::paraWaMeDesdeAlmacenado(const QString& almacenado) {
    const QString local = digitosLocalesDesdeAlmacenado(almacenado);
    if (local.size() != 10) return std::nullopt;
    return paraWaMe(local, detectarPaisAlmacenado(almacenado));
}

PaisTelefonoCliente TelefonoInternacional::paisDesdeCodigo(const QString& codigo) {
    const QString c = codigo.trimmed().toUpper();
    return c == u"US" || c == u"USA" ? PaisTelefonoCliente::usa : PaisTelefonoCliente::mexico;
}

} // namespace nuvra
